// Immediate destruction asked for from contact hooks (3D and 2D) and from UI
// handlers (a pointer hook, a button connection): the object goes when the
// callback returns, never while its code is running.
#include "tests/physics/physics_fixture.h"
#include "tests/ui/ui_fixture.h"

namespace rh::test {
namespace {

// Kept outside the behaviour, on the test's stack, because the results are read after the
// behaviour has been destroyed.
struct EraseOutcome {
  int calls = 0;
  bool stillThereInside = false;
};

// Destroys its own object at once from whichever callback reaches it first.
struct SelfEraser : Behaviour {
  EraseOutcome* outcome = nullptr;
  // Does nothing until the test has set outcome, and nothing on a second call, so calls stays at 1
  // however often the contact or click is reported.
  void Erase() {
    if (!outcome || outcome->calls > 0) return;
    Ref<GameObject> self = &gameObject();
    // Copied to a local because a destroyImmediate that did not wait would free this behaviour,
    // and reading the member afterwards would touch dead memory.
    EraseOutcome* out = outcome;
    world().destroyImmediate(&gameObject());
    ++out->calls;
    // The Ref is tested first, so getComponent is reached only while the object still exists.
    out->stillThereInside = bool(self) && self->getComponent<SelfEraser>() == this;
  }
  void onTriggerEnter(Collider&) override { Erase(); }
  void onCollisionEnter(const Collision&) override { Erase(); }
  void onTriggerEnter2D(Collider2D&) override { Erase(); }
  static void bind(Binder<SelfEraser>& b) { b.op("Erase", &SelfEraser::Erase); }
};

// Holds the eraser by plain pointer; both sit on the same button, so they go together.
struct PointerEraser : Behaviour {
  SelfEraser* eraser = nullptr;
  void onPointerDown(const PointerEvent&) override { eraser->Erase(); }
};

// Declared early because ContactCase names the fixture in its function pointer while the fixture
// takes ContactCase as its parameter.
class ContactErase;

struct ContactCase {
  const char* name;
  void (*build)(ContactErase& t, GameObject* erased, GameObject* other);
};

// The using lines make the two helpers public, so that the build lambdas, which are not members,
// can call them.
class ContactErase : public PhysicsTest, public ::testing::WithParamInterface<ContactCase> {
 public:
  using PhysicsTest::body;
  using PhysicsTest::box;
};

TEST_P(ContactErase, TheObjectGoesWhenTheHookReturns) {
  registerType<SelfEraser>("SelfEraser");
  EraseOutcome out;
  GameObject* erased = object("Erased", Vec3(0, 0, 0));
  // An offset of 0.3 is less than the size of either box in the cases below, so the pair overlaps
  // from the start and needs no movement to touch.
  GameObject* other = object("Other", Vec3(0, 0.3f, 0));
  GetParam().build(*this, erased, other);
  erased->addComponent<SelfEraser>()->outcome = &out;
  Ref<GameObject> ref = erased;
  // Stops at the first step that delivers the contact, and gives up after five.
  for (int i = 0; i < 5 && out.calls == 0; ++i) step();
  ASSERT_EQ(out.calls, 1) << "the contact never came";
  EXPECT_TRUE(out.stillThereInside);
  EXPECT_FALSE(ref);
  step(2);  // the pair is gone with it
  EXPECT_EQ(out.calls, 1);
}

INSTANTIATE_TEST_SUITE_P(
    Hooks, ContactErase,
    ::testing::ValuesIn(std::vector<ContactCase>{
        {"Trigger3D",
         [](ContactErase& t, GameObject* erased, GameObject* other) {
           t.box(erased, Vec3(2, 2, 2), true);
           t.body(other, 1, true);
           t.box(other, Vec3(1, 1, 1));
         }},
        {"Collision3D",
         [](ContactErase& t, GameObject* erased, GameObject* other) {
           t.box(erased, Vec3(4, 1, 4));
           t.body(other, 1, false);
           t.box(other, Vec3(1, 1, 1));
         }},
        {"Trigger2D",
         [](ContactErase&, GameObject* erased, GameObject* other) {
           // The 2D pair is made of two trigger colliders with no call to the body helper, unlike
           // the 3D cases.
           auto* a = erased->addComponent<BoxCollider2D>();
           a->size = Vec2(2, 2);
           a->isTrigger = true;
           auto* b = other->addComponent<BoxCollider2D>();
           b->size = Vec2(1, 1);
           b->isTrigger = true;
         }}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(UiTest, DestroyImmediateFromAPointerHookOrAConnectionWaitsForTheHandler) {
  registerType<SelfEraser>("SelfEraser");
  registerType<PointerEraser>("PointerEraser");
  for (const char* via : {"pointer hook", "button connection"}) {
    SCOPED_TRACE(via);
    EraseOutcome out;
    GameObject* c = canvas();
    Button* b = button(c, "Close", {0, 0}, {100, 100}, "Front");
    auto* eraser = b->gameObject().addComponent<SelfEraser>();
    eraser->outcome = &out;
    // Placed at the front of the list, so any connection already there comes after the one that
    // destroys the button.
    if (std::string(via) == "pointer hook") b->gameObject().addComponent<PointerEraser>()->eraser = eraser;
    else b->onClick.connections.insert(b->onClick.connections.begin(), call(&b->gameObject(), "SelfEraser", "Erase"));
    Ref<GameObject> ref = &b->gameObject();
    frame();
    mouseClick(at({0, 0}), at({0, 0}));
    EXPECT_EQ(out.calls, 1);
    EXPECT_TRUE(out.stillThereInside);
    EXPECT_FALSE(ref);
    // The next round puts its button at the same spot. Destruction waits for the end of a frame,
    // so the frame that follows clears this canvas first.
    world.destroy(c);
    frame();
  }
}

}  // namespace
}  // namespace rh::test
