#pragma once
// Pointer routing for the UI. At the input stage of each frame it reads the
// mouse and the touches from engine.input() and routes them:
// - the element under the pointer is the topmost one that takes the pointer,
//   searched over running canvases (overlay above camera canvases, then
//   higher sortingOrder, then later in the hierarchy) and inside each canvas
//   in drawing order (children above their parent, later siblings above
//   earlier ones). An object takes the pointer over its rect when it has a
//   running Graphic with raycastTarget on, or no Graphic at all and a
//   running widget (Selectable). Inactive objects take nothing.
// - the events go to the nearest object, from that element up, that has a
//   running component with pointer hooks (a widget, or any behaviour that
//   overrides onPointerDown/Up/Click); every such component on it gets them.
//   An object with a widget that is not interactable gets nothing.
// - pointer-down goes there at the press; pointer-up goes to the same object
//   at the release, and when the release resolves to that object too, it
//   gets a click (and a link of the Text under the release is clicked).
//   While pressed, pointer movement goes to its PointerDragHandlers.
// The walk is kept cheap by caching, per canvas, the running UI components
// of the active objects in drawing order; the cache is checked against the
// hierarchy on every query (pointers only) and rebuilt when it differs or a
// UI component was enabled, disabled or destroyed.
// One engine's service: engine.service<UiSystem>(), installed by UiLayer.
#include <cstdint>
#include <string_view>
#include <typeinfo>
#include <utility>
#include <vector>

#include "platform/core/engine.h"
#include "platform/ui/ui_event.h"
#include "platform/ui/ui_values.h"

namespace rh {

class Canvas;
class Dropdown;
class Graphic;
class InputField;
class RectTransform;
class Text;

class UiSystem final : public EngineSystem {
 public:
  static constexpr int kDefaultWidth = 1280;
  static constexpr int kDefaultHeight = 720;

  explicit UiSystem(Engine& engine);
  UiSystem(const UiSystem&) = delete;
  UiSystem& operator=(const UiSystem&) = delete;

  // Screen pixels; sizes below 1 are refused with an error line.
  void setScreenSize(int width, int height);
  Vec2 screenSize() const { return screen_; }

  // ---- hit testing ----
  // The topmost object that takes the pointer at `point` (pixels), or nullptr.
  GameObject* raycast(Vec2 point);
  // The object that would receive the events for a hit on `hit`.
  GameObject* handlerFor(GameObject& hit) const;
  // Whether `object` has a widget that is not interactable (it gets no events).
  static bool blocksEvents(const GameObject& object);
  // The rect of `object` in pixels and the pixels per canvas unit its
  // children see. False when it is not under a running canvas.
  bool screenRect(const GameObject& object, Rect& rect, Vec2& scale) const;

  // ---- routing (the input stage calls these; so do the automation driver and tests) ----
  void pointerDown(int pointerId, int button, Vec2 point);
  void pointerMove(int pointerId, Vec2 point);
  void pointerUp(int pointerId, int button, Vec2 point);
  // Ends a press without a click (a cancelled touch).
  void pointerCancel(int pointerId);
  bool isPressed(int pointerId) const { return findPointer(pointerId) != nullptr; }
  // The object that received the press of `pointerId`, or nullptr.
  GameObject* pressedObject(int pointerId) const;
  // Whether a pointer that went down on `object` is still down (a widget's pressed look).
  bool isHeld(const GameObject& object) const;

  void input(Engine& engine) override;
  void sceneUnloading(Engine& engine) override;

  // ---- called by the UI components ----
  void markDirty() { dirty_ = true; }
  void canvasEnabled(Canvas& canvas);
  void canvasDisabled(Canvas& canvas);
  void dropdownOpened(Dropdown& dropdown);
  void dropdownClosed(Dropdown& dropdown);
  void inputFocused(InputField& field);
  void inputUnfocused(InputField& field);
  Dropdown* openDropdown() const;
  InputField* focusedInput() const;

 private:
  struct Node {
    GameObject* object = nullptr;
    HandleId handle;
    int parent = -1;                  // index in the tree; -1 for the canvas's own object
    RectTransform* rect = nullptr;    // an enabled RectTransform
    Graphic* graphic = nullptr;       // the first running Graphic
    Text* text = nullptr;             // `graphic` when it is a Text
    bool widgetOnly = false;          // a running widget and no Graphic component at all
    Rect screen;                      // placed by the latest visit()
    Vec2 scale{1, 1};
  };
  struct Tree {
    Ref<Canvas> canvas;
    std::vector<Node> nodes;
  };
  struct Hit {
    int tree = -1;
    int node = -1;
    explicit operator bool() const { return tree >= 0; }
  };
  struct Pointer {
    int id = 0;
    int button = 0;
    Ref<GameObject> pressed;
    Vec2 pressPosition{0, 0};
    Vec2 last{0, 0};
  };

  // What a component is to the routing, by its class (cached: dynamic casts
  // for every component of every element made rebuilds slow).
  static constexpr uint8_t kRectKind = 1, kGraphicKind = 2, kTextKind = 4, kWidgetKind = 8;
  uint8_t kindOf(const Component& c) const;
  void rebuild();
  void collect(Tree& tree, GameObject& object, int parent);
  bool visit(Tree& tree, GameObject& object, int parent, size_t& index, const Rect& parentRect, Vec2 parentScale,
             Vec2 point, int& hit) const;
  std::vector<size_t> hitOrder() const;
  Hit hitAt(Vec2 point);
  bool takesPointer(const Node& n) const;
  void send(GameObject* target, uint32_t hook, const PointerEvent& e);
  void drag(Pointer& p, Vec2 point);
  bool pickFromOpenList(int button, Vec2 point);
  Pointer* findPointer(int id);
  const Pointer* findPointer(int id) const;

  Engine& engine_;
  Vec2 screen_{float(kDefaultWidth), float(kDefaultHeight)};
  std::vector<Ref<Canvas>> canvases_;  // running canvases, nested ones included
  std::vector<Tree> trees_;            // one per root canvas
  bool dirty_ = true;
  std::vector<Pointer> pointers_;
  Ref<Component> openDropdown_;
  Ref<Component> focused_;
  mutable std::vector<std::pair<const std::type_info*, uint8_t>> kinds_;
};

// Tells the engine's UiSystem (if any) that a UI component's state changed.
void notifyUiChanged(const Component& c);
// An error line "<object path>: <message>" in the running engine's log.
void uiError(const Component& c, std::string_view message);

}  // namespace rh
