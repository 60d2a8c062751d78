/*
 * Routes mouse, touch and automation pointers to the widgets under them, and keeps track of the
 * open dropdown and the focused input field. input() turns button and touch states into
 * pointerDown(), pointerMove(), pointerUp() and pointerCancel(). A press is aimed by hitAt(),
 * which walks a cached tree per root canvas, and by handlerFor(), which climbs to the object that
 * listens; the entry it leaves in pointers_ ties later moves and the release to that object.
 * Handlers may destroy objects or change the hierarchy, so event targets are held in Refs and the
 * trees are checked against the hierarchy on each query.
 */
#include "platform/ui/ui_system.h"

#include <algorithm>
#include <typeinfo>

#include "platform/input/input.h"
#include "platform/ui/canvas.h"
#include "platform/ui/dropdown.h"
#include "platform/ui/graphic.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/selectable.h"
#include "platform/ui/text.h"

namespace rh {

namespace {

Canvas* runningCanvas(const GameObject& o) {
  for (const auto& c : o.components())
    if (auto* canvas = dynamic_cast<Canvas*>(c.get()); canvas && canvas->isRunning()) return canvas;
  return nullptr;
}

// Makes the same choice as collect() does for a node, the first enabled one, so screenRect() and
// the hit test place an object alike.
RectTransform* enabledRect(const GameObject& o) {
  for (const auto& c : o.components())
    if (auto* r = dynamic_cast<RectTransform*>(c.get()); r && r->enabled()) return r;
  return nullptr;
}

// The outermost ancestor-or-self with a running canvas.
GameObject* rootCanvasObject(const GameObject& o) {
  GameObject* root = nullptr;
  for (GameObject* x = const_cast<GameObject*>(&o); x; x = x->parent())
    if (runningCanvas(*x)) root = x;
  return root;
}

// Forced inline: the routing places every element on each query, and the
// call alone cost a quarter of a click's time.
[[gnu::always_inline]] inline Rect placeChild(const GameObject& o, const RectTransform* rect, const Rect& parent,
                                              Vec2 parentScale, Vec2& scale) {
  const Transform& t = o.transform();
  const Vec3 p = t.localPosition();
  const Vec3 s = t.localScale();
  // An object without an enabled RectTransform is laid out as stretched. `scale` receives the
  // scale that its children are then placed with.
  const RectLayout l = rect ? rect->layout() : RectLayout::stretch();
  return l.place(parent, parentScale, {p.x, p.y}, {s.x, s.y}, scale);
}

// A component that is not running does not count, so handlerFor() climbs on past its object.
bool hasPointerHooks(const GameObject& o) {
  for (const auto& c : o.components())
    if ((c->hooks() & kHookPointer) && c->isRunning()) return true;
  return false;
}

// Sibling positions from the root down, for "later in the hierarchy" ties.
std::vector<int> hierarchyPath(const GameObject& o) {
  std::vector<int> path;
  // A root kept across loads gets 1 << 29 instead of its sibling index and so compares as later
  // than ordinary roots: {536870912, 2} beats {5, 9} at the first number.
  for (const GameObject* x = &o; x; x = x->parent())
    path.push_back(!x->parent() && x->keptAcrossLoads() ? (1 << 29) : x->transform().siblingIndex());
  // The climb collected the leaf first, but a comparison has to start at the root.
  std::reverse(path.begin(), path.end());
  return path;
}

}  // namespace

// ---- helpers for components ----

void notifyUiChanged(const Component& c) {
  if (UiSystem* ui = c.engine().service<UiSystem>()) ui->markDirty();
}

void uiError(const Component& c, std::string_view message) {
  // The message is dropped when no engine is current.
  if (Engine::hasCurrent()) Engine::current().log().error(c.path() + ": " + std::string(message));
}

// ---- set-up ----

UiSystem::UiSystem(Engine& engine) : engine_(engine) {
  // Canvases already running (the system made after a scene loaded) register here.
  engine.world().forEachObject([this](GameObject& o) {
    for (const auto& c : o.components())
      if (auto* canvas = dynamic_cast<Canvas*>(c.get()); canvas && canvas->isRunning()) canvases_.emplace_back(canvas);
  });
}

void UiSystem::setScreenSize(int width, int height) {
  // A refused size leaves the previous one in force. A new size needs no rebuild, because hitAt()
  // places the nodes anew from screen_ on each query.
  if (width < 1 || height < 1) {
    engine_.log().error("UiSystem: screen size " + std::to_string(width) + "x" + std::to_string(height) +
                        " refused; it must be at least 1x1");
    return;
  }
  screen_ = {float(width), float(height)};
}

void UiSystem::canvasEnabled(Canvas& canvas) {
  // The constructor may have listed this canvas already; a second entry would give it a second
  // tree in rebuild().
  for (const auto& r : canvases_)
    if (r.get() == &canvas) return;
  canvases_.emplace_back(&canvas);
  dirty_ = true;
}

void UiSystem::canvasDisabled(Canvas& canvas) {
  // Entries whose canvas is already gone are swept out along the way.
  std::erase_if(canvases_, [&](const Ref<Canvas>& r) { return !r || r.get() == &canvas; });
  dirty_ = true;
}

void UiSystem::dropdownOpened(Dropdown& dropdown) {
  // Keeps at most one list open. Opening the same dropdown again does not hide it.
  if (Dropdown* previous = openDropdown(); previous && previous != &dropdown) previous->hide();
  openDropdown_ = &dropdown;
}

void UiSystem::dropdownClosed(Dropdown& dropdown) {
  // A close that comes from a dropdown already replaced leaves the current entry alone.
  if (openDropdown_.get() == &dropdown) openDropdown_.reset();
}

void UiSystem::inputFocused(InputField& field) {
  // Ends the edit in the previous field before this one takes the focus; focusing the same field
  // again does not interrupt its edit.
  if (InputField* previous = focusedInput(); previous && previous != &field) previous->deactivate();
  focused_ = &field;
}

void UiSystem::inputUnfocused(InputField& field) {
  if (focused_.get() == &field) focused_.reset();
}

// The downcasts here and below hold because dropdownOpened() and inputFocused() are what fill
// these two Refs.
Dropdown* UiSystem::openDropdown() const { return static_cast<Dropdown*>(openDropdown_.get()); }
InputField* UiSystem::focusedInput() const { return static_cast<InputField*>(focused_.get()); }

// ---- the cache ----

uint8_t UiSystem::kindOf(const Component& c) const {
  // The answer depends only on the dynamic type, so the casts run once per type and later calls
  // find it in kinds_. The kinds are bits: a Text carries both kGraphicKind and kTextKind.
  const std::type_info* type = &typeid(c);
  for (const auto& [t, kind] : kinds_)
    if (t == type) return kind;
  uint8_t kind = 0;
  if (dynamic_cast<const RectTransform*>(&c)) kind |= kRectKind;
  if (dynamic_cast<const Graphic*>(&c)) kind |= kGraphicKind;
  if (dynamic_cast<const Text*>(&c)) kind |= kTextKind;
  if (dynamic_cast<const Selectable*>(&c)) kind |= kWidgetKind;
  kinds_.emplace_back(type, kind);
  return kind;
}

void UiSystem::collect(Tree& tree, GameObject& o, int parent) {
  // visit() must skip the same objects and walk in the same order as this function, since it
  // matches nodes by their index.
  if (!o.activeInHierarchy() || o.isBeingDestroyed()) return;
  Node n;
  n.object = &o;
  n.handle = o.handle();
  n.parent = parent;
  bool anyGraphic = false;
  bool widget = false;
  for (const auto& c : o.components()) {
    const uint8_t kind = kindOf(*c);
    if ((kind & kRectKind) && !n.rect && c->enabled()) n.rect = static_cast<RectTransform*>(c.get());
    // The first running Graphic represents the node, and n.text is set only when that one is a
    // Text. A Graphic that is not running still sets anyGraphic.
    if (kind & kGraphicKind) {
      anyGraphic = true;
      if (!n.graphic && c->isRunning()) {
        n.graphic = static_cast<Graphic*>(c.get());
        if (kind & kTextKind) n.text = static_cast<Text*>(c.get());
      }
    }
    if ((kind & kWidgetKind) && c->isRunning()) widget = true;
  }
  // A widget with no Graphic at all takes the pointer over its whole rect. Once it has one, even a
  // disabled one, raycastTarget decides.
  n.widgetOnly = widget && !anyGraphic;
  // Children refer to their parent by index, because the node vector may move its elements as it
  // grows.
  const int me = int(tree.nodes.size());
  tree.nodes.push_back(n);
  for (GameObject* child : o.children()) collect(tree, *child, me);
}

// The same walk as collect(), checking the cache against the hierarchy while
// it places every node and notes the last (topmost) one that takes `point`.
// Returns false as soon as the hierarchy differs from the cache.
bool UiSystem::visit(Tree& t, GameObject& o, int parent, size_t& i, const Rect& parentRect, Vec2 parentScale,
                     Vec2 point, int& hit) const {
  if (!o.activeInHierarchy() || o.isBeingDestroyed()) return true;
  if (i >= t.nodes.size()) return false;
  Node& n = t.nodes[i];
  // The handle is compared as well as the address, in case another object now lives at the same
  // address. This has to pass before the node's component pointers are used. Components are not
  // compared, so a change to them has to arrive through dirty_.
  if (n.object != &o || !(n.handle == o.handle()) || n.parent != parent) return false;
  Vec2 scale = parentScale;
  // The root canvas fills the screen whatever its own transform says; only its descendants are
  // placed by their layout.
  const Rect rect = parent < 0 ? parentRect : placeChild(o, n.rect, parentRect, parentScale, scale);
  n.screen = rect;
  n.scale = scale;
  // Later nodes overwrite earlier ones, so a child wins over its parent and a later sibling over
  // an earlier one. If nodes 0, 2 and 5 take the point, 5 remains.
  if (rect.contains(point) && takesPointer(n)) hit = int(i);
  const int me = int(i++);
  for (GameObject* child : o.children())
    if (!visit(t, *child, me, i, rect, scale, point, hit)) return false;
  return true;
}

void UiSystem::rebuild() {
  trees_.clear();
  // Must come before the loop below, which dereferences each entry.
  std::erase_if(canvases_, [](const Ref<Canvas>& r) { return !r || !r->isRunning(); });
  for (const Ref<Canvas>& r : canvases_) {
    GameObject& o = r->gameObject();
    if (rootCanvasObject(o) != &o) continue;  // nested: part of its root canvas's tree
    Tree t;
    t.canvas = r;
    collect(t, o, -1);
    trees_.push_back(std::move(t));
  }
  dirty_ = false;
}

// Sorts the trees from topmost to bottom: canvases not in Camera mode first, then the higher
// sortingOrder, then the smaller plane distance, then the later place in the hierarchy. For
// example, a Camera canvas with order 10 still comes after another canvas with order 0.
std::vector<size_t> UiSystem::hitOrder() const {
  struct Key {
    size_t tree;
    int group;
    int sortingOrder;
    float plane;
    std::vector<int> path;
  };
  std::vector<Key> keys;
  keys.reserve(trees_.size());
  for (size_t i = 0; i < trees_.size(); ++i) {
    const Canvas& c = *trees_[i].canvas;
    const bool camera = c.renderMode == RenderMode::Camera;
    // planeDistance counts only in Camera mode; the 0 for other canvases makes them tie there, so
    // the hierarchy decides.
    keys.push_back({i, camera ? 1 : 0, c.sortingOrder, camera ? c.planeDistance : 0, hierarchyPath(c.gameObject())});
  }
  std::sort(keys.begin(), keys.end(), [](const Key& a, const Key& b) {
    if (a.group != b.group) return a.group < b.group;
    if (a.sortingOrder != b.sortingOrder) return a.sortingOrder > b.sortingOrder;
    if (a.plane != b.plane) return a.plane < b.plane;
    return a.path > b.path;
  });
  std::vector<size_t> order;
  order.reserve(keys.size());
  for (const Key& k : keys) order.push_back(k.tree);
  return order;
}

bool UiSystem::takesPointer(const Node& n) const {
  return n.widgetOnly || (n.graphic && n.graphic->raycastTarget());
}

UiSystem::Hit UiSystem::hitAt(Vec2 point) {
  if (dirty_) rebuild();
  // A second round only after a rebuild, which makes the cache match.
  for (int round = 0; round < 2; ++round) {
    bool stale = false;
    // A single tree needs no sorting, which saves building the keys on each query.
    const std::vector<size_t> order = trees_.size() == 1 ? std::vector<size_t>{0} : hitOrder();
    for (size_t ti : order) {
      Tree& t = trees_[ti];
      const Canvas* c = t.canvas.get();
      size_t i = 0;
      int hit = -1;
      const float scale = c ? c->scaleFactor(screen_) : 1;
      // A walk that ends early means nodes are left over: with 5 cached nodes and i at 4, the last
      // object has gone or become inactive. Such a tree is stale even though each comparison
      // succeeded.
      if (!c || !c->isRunning() || !visit(t, c->gameObject(), -1, i, {{0, 0}, screen_}, {scale, scale}, point, hit) ||
          i != t.nodes.size()) {
        stale = true;
        break;
      }
      // Accepted only after the whole tree has matched. Trees come topmost first, so the lower
      // ones need no visit.
      if (hit >= 0) return {int(ti), hit};
    }
    if (!stale) return {};
    rebuild();
  }
  return {};
}

// ---- hit testing ----

GameObject* UiSystem::raycast(Vec2 point) {
  const Hit h = hitAt(point);
  return h ? trees_[size_t(h.tree)].nodes[size_t(h.node)].object : nullptr;
}

// Climbs from the hit to the nearest object with running pointer hooks, going no higher than the
// root canvas, so a press on a label reaches the button around it.
GameObject* UiSystem::handlerFor(GameObject& hit) const {
  const GameObject* root = rootCanvasObject(hit);
  for (GameObject* o = &hit; o; o = o->parent()) {
    if (hasPointerHooks(*o)) return o;
    if (o == root) break;
  }
  // With no listener the hit stands for itself. It is then still recorded as pressed, which lets a
  // plain Text receive link clicks in pointerUp().
  return &hit;
}

// Looks at this object only; a widget higher up that is not interactable does not block its
// children.
bool UiSystem::blocksEvents(const GameObject& o) {
  for (const auto& c : o.components())
    if (auto* s = dynamic_cast<Selectable*>(c.get()); s && s->isRunning() && !s->interactable()) return true;
  return false;
}

bool UiSystem::screenRect(const GameObject& object, Rect& rect, Vec2& scale) const {
  GameObject* root = rootCanvasObject(object);
  if (!root) return false;
  std::vector<const GameObject*> chain;
  // Collected from the object upwards and applied in reverse, since each rect depends on its
  // parent's. The root is an ancestor or the object itself, so the loop ends; for the root the
  // chain is empty and the result is the whole screen.
  for (const GameObject* o = &object; o != root; o = o->parent()) chain.push_back(o);
  const float s = runningCanvas(*root)->scaleFactor(screen_);
  rect = {{0, 0}, screen_};
  scale = {s, s};
  for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
    Vec2 childScale{1, 1};
    rect = placeChild(**it, enabledRect(**it), rect, scale, childScale);
    scale = childScale;
  }
  return true;
}

// ---- routing ----

UiSystem::Pointer* UiSystem::findPointer(int id) {
  for (Pointer& p : pointers_)
    if (p.id == id) return &p;
  return nullptr;
}

const UiSystem::Pointer* UiSystem::findPointer(int id) const {
  for (const Pointer& p : pointers_)
    if (p.id == id) return &p;
  return nullptr;
}

GameObject* UiSystem::pressedObject(int pointerId) const {
  const Pointer* p = findPointer(pointerId);
  return p ? p->pressed.get() : nullptr;
}

bool UiSystem::isHeld(const GameObject& object) const {
  for (const Pointer& p : pointers_)
    if (p.pressed.get() == &object) return true;
  return false;
}

void UiSystem::send(GameObject* target, uint32_t hook, const PointerEvent& e) {
  // Tested at each event, so a widget that became inactive or not interactable after the press
  // gets neither the release nor the click.
  if (!target || !target->activeInHierarchy() || blocksEvents(*target)) return;
  // Handlers may add, remove or destroy components: work on handles. What
  // they destroy at once goes when the last handler has returned.
  std::vector<Ref<Component>> receivers;
  for (const auto& c : target->components())
    if (c->hooks() & hook) receivers.emplace_back(c.get());
  World::CallbackGuard guard(engine_.world());
  for (const Ref<Component>& r : receivers) {
    Component* c = r.get();
    // An earlier receiver may have destroyed or stopped this one.
    if (!c || !c->isRunning()) continue;
    if (hook == kHookPointerDown) c->onPointerDown(e);
    else if (hook == kHookPointerUp) c->onPointerUp(e);
    else c->onPointerClick(e);
  }
}

// While a list is open the next press belongs to it: a row picks its option,
// anywhere else closes the list. Returns whether the press was taken.
bool UiSystem::pickFromOpenList(int button, Vec2 point) {
  Dropdown* d = openDropdown();
  if (!d) return false;
  Ref<Dropdown> keep(d);
  World::CallbackGuard guard(engine_.world());  // hide and the value's connections run game code
  int row = -1;
  Rect rect;
  Vec2 scale{1, 1};
  // Only the left button can pick a row; other buttons leave row at -1 and just close the list.
  // The row is found while the list is still open and applied after hide(), through the Ref, as
  // hiding may run code that destroys the dropdown.
  if (button == 0 && d->isRunning() && !blocksEvents(d->gameObject()) && screenRect(d->gameObject(), rect, scale))
    row = d->optionAt(point, rect);
  d->hide();
  if (Dropdown* still = keep.get(); still && row >= 0) still->setValue(row);
  // pointerDown() then records no pointer, so the matching release finds nothing and cannot click
  // what lies under the list.
  return true;
}

void UiSystem::pointerDown(int pointerId, int button, Vec2 point) {
  // Keeps one entry per pointer id: a repeated press first ends the old one with a release and no
  // click.
  if (isPressed(pointerId)) pointerCancel(pointerId);
  if (pickFromOpenList(button, point)) return;
  GameObject* hit = raycast(point);
  // Held as a Ref because deactivate() on the next line may run code that destroys the target.
  Ref<GameObject> target = hit ? handlerFor(*hit) : nullptr;
  if (InputField* f = focusedInput(); f && &f->gameObject() != target.get()) f->deactivate();
  // Recorded before the handlers run, so they already see the object as held. An entry is made
  // even when nothing was hit.
  pointers_.push_back({pointerId, button, target, point, point});
  send(target.get(), kHookPointerDown, PointerEvent{point, point, {0, 0}, button, pointerId});
}

void UiSystem::drag(Pointer& p, Vec2 point) {
  const Vec2 delta = point - p.last;
  // Without movement no handler runs, so callers may report the same position again freely.
  if (delta.x == 0 && delta.y == 0) return;
  // Updated, and the event built, before the handlers run: they may change pointers_ and leave `p`
  // dangling.
  p.last = point;
  GameObject* o = p.pressed.get();
  if (!o || !o->activeInHierarchy() || blocksEvents(*o)) return;
  const PointerEvent e{point, p.pressPosition, delta, p.button, p.id};
  std::vector<Ref<Component>> receivers;
  for (const auto& c : o->components())
    if (dynamic_cast<PointerDragHandler*>(c.get())) receivers.emplace_back(c.get());
  World::CallbackGuard guard(engine_.world());
  for (const Ref<Component>& r : receivers)
    if (Component* c = r.get(); c && c->isRunning()) dynamic_cast<PointerDragHandler*>(c)->onDrag(e);
}

void UiSystem::pointerMove(int pointerId, Vec2 point) {
  if (Pointer* p = findPointer(pointerId)) drag(*p, point);
}

void UiSystem::pointerUp(int pointerId, int button, Vec2 point) {
  Pointer* found = findPointer(pointerId);
  if (!found) return;
  // The last stretch of movement is delivered as a drag before the release.
  drag(*found, point);
  found = findPointer(pointerId);  // a drag handler may have changed the pointers
  if (!found) return;
  // Off the list before any handler runs, so a handler may press again.
  const Pointer p = *found;
  std::erase_if(pointers_, [&](const Pointer& q) { return q.id == pointerId; });
  // Carries the button stored at the press, not the parameter.
  const PointerEvent e{point, p.pressPosition, {0, 0}, p.button, p.id};
  send(p.pressed.get(), kHookPointerUp, e);

  // Read again after the release handlers, which may have destroyed the object.
  GameObject* pressed = p.pressed.get();
  if (!pressed) return;
  // Hit testing also waits for those handlers, so the click follows the hierarchy they left
  // behind.
  const Hit h = hitAt(point);
  if (!h) return;
  const Node& n = trees_[size_t(h.tree)].nodes[size_t(h.node)];
  // A click needs press and release to resolve to the same handler, not to the same element:
  // pressing a button's label and releasing on its background still clicks.
  if (handlerFor(*n.object) != pressed) return;
  // Saved before the click runs: its handlers may change the hierarchy.
  const Ref<Text> text = n.text;
  const Rect textRect = n.screen;
  const Vec2 textScale = n.scale;
  send(pressed, kHookPointerClick, e);
  if (Text* t = text.get(); t && t->isRunning()) t->clickAt(point, textRect, textScale);
}

void UiSystem::pointerCancel(int pointerId) {
  const Pointer* found = findPointer(pointerId);
  if (!found) return;
  const Pointer p = *found;
  // Removed before sending, as in pointerUp(). The object gets a release at the last known
  // position but no click.
  std::erase_if(pointers_, [&](const Pointer& q) { return q.id == pointerId; });
  send(p.pressed.get(), kHookPointerUp, PointerEvent{p.last, p.pressPosition, {0, 0}, p.button, p.id});
}

// Mouse buttons and touches of this frame. Input reports the state at the
// end of the frame's events plus the edges; the order of a press and a
// release inside one frame follows from whether the button was held before.
void UiSystem::input(Engine& engine) {
  if (!engine.hasInput()) return;
  const Input& in = engine.input();
  const Vec2 at = in.pointerPosition();
  for (int b = 0; b < Input::kButtonCount; ++b) {
    // Buttons 0, 1 and 2 become pointers -1, -2 and -3.
    const int id = -1 - b;
    const bool was = isPressed(id);
    const bool down = in.getMouseButtonDown(b);
    const bool up = in.getMouseButtonUp(b);
    const bool held = in.getMouseButton(b);
    if (was) pointerMove(id, at);
    // Comes before the new press below, so up and down within one frame end the old press first. A
    // button no longer held but without a release edge is cancelled, which gives no click.
    if (was && up) pointerUp(id, b, at);
    else if (was && !held) pointerCancel(id);
    if (down) {
      pointerDown(id, b, at);
      // Pressed and released within this frame: both events are sent now, since the next frame
      // would show no edge for the release.
      if (!held) {
        pointerUp(id, b, at);
      } else if (!was && up) {  // down, up, down again
        pointerUp(id, b, at);
        pointerDown(id, b, at);
      }
    }
  }
  for (const Touch& t : in.touches()) {
    if (t.id == Input::kMouseTouchId && in.mouseAsTouch()) continue;  // routed as the mouse above
    switch (t.phase) {
      case TouchPhase::Began: pointerDown(t.id, 0, t.position); break;
      case TouchPhase::Moved: pointerMove(t.id, t.position); break;
      case TouchPhase::Stationary: break;
      case TouchPhase::Ended: pointerUp(t.id, 0, t.position); break;
      case TouchPhase::Canceled: pointerCancel(t.id); break;
    }
  }
}

void UiSystem::sceneUnloading(Engine&) {
  // Presses are dropped without a release event, and the open list and the focused field are only
  // forgotten, not hidden or deactivated.
  pointers_.clear();
  openDropdown_.reset();
  focused_.reset();
  dirty_ = true;
}

}  // namespace rh
