// Fields as data sets them (load errors for bad values) and as automation
// reads them back (live state through the field table).
#include "tests/physics/physics_fixture.h"

namespace rh::test {
namespace {

// Keeps each error message in a list instead of logging it, so a test can count them and search
// their text. Object references resolve to null here, which is enough because the fields read in
// these tests hold plain values.
struct CollectingContext final : ReadContext {
  GameObject* resolveObject(const Json&) override { return nullptr; }
  void error(std::string message) override { errors.push_back(std::move(message)); }
  std::vector<std::string> errors;
};

// One refused load: a component type and field by their registered names, the JSON text to read,
// and what the message must contain.
struct BadValue {
  const char* type;
  const char* field;
  const char* json;
  const char* says;  // part of the error
};

// Joins the physics fixture to a parameter, so each bad value runs as a test of its own with a
// fresh world.
class LoadErrors : public PhysicsTest, public ::testing::WithParamInterface<BadValue> {};

// Finds the type and field by name, reads the bad JSON through the field table, and expects three
// things: the read returns false, exactly one error names the field and the reason, and the value
// is unchanged.
TEST_P(LoadErrors, BadValueIsRefusedWithAClearErrorAndLeavesTheField) {
  const BadValue bv = GetParam();
  const TypeInfo* type = Registry::instance().find(bv.type);
  ASSERT_NE(type, nullptr);
  GameObject* o = object("Thing", Vec3(0));
  o->setActive(false);  // data is read before the object runs
  Component* c = o->addComponent(*type);
  const FieldInfo* f = type->findField(bv.field);
  ASSERT_NE(f, nullptr);
  // Taken before the read and compared at the end, so a partial write shows as well. For a size of
  // [0, 1, 1] the two good axes must not be stored either.
  const Json before = f->write(*c);
  CollectingContext ctx;
  EXPECT_FALSE(f->read(*c, Json::parse(bv.json), ctx));
  ASSERT_EQ(ctx.errors.size(), 1u);
  EXPECT_NE(ctx.errors[0].find(std::string("field '") + bv.field + "'"), std::string::npos) << ctx.errors[0];
  EXPECT_NE(ctx.errors[0].find(bv.says), std::string::npos) << ctx.errors[0];
  EXPECT_EQ(f->write(*c), before);
}

// 1e39 is a valid double but lies beyond the largest float, about 3.4e38, so it is refused as not
// finite although the JSON itself parses.
INSTANTIATE_TEST_SUITE_P(
    Fields, LoadErrors,
    ::testing::Values(BadValue{"BoxCollider", "size", "[0, 1, 1]", "above 0"},
                      BadValue{"BoxCollider", "size", "[1, -2, 1]", "above 0"},
                      BadValue{"BoxCollider", "center", "[1e39, 0, 0]", "finite"},
                      BadValue{"SphereCollider", "radius", "0", "above 0"},
                      BadValue{"CapsuleCollider", "radius", "-0.5", "above 0"},
                      BadValue{"CapsuleCollider", "height", "-1", "0 or more"},
                      BadValue{"CapsuleCollider", "direction", "\"W\"", "unknown value"},
                      BadValue{"BoxCollider", "layer", "\"Sky\"", "unknown value"},
                      BadValue{"Rigidbody", "mass", "0", "above 0"},
                      BadValue{"Rigidbody", "mass", "-3", "above 0"},
                      BadValue{"Rigidbody", "drag", "-1", "0 or more"},
                      BadValue{"Rigidbody", "velocity", "[0, 1e39, 0]", "finite"},
                      BadValue{"WheelCollider", "radius", "0", "above 0"},
                      BadValue{"WheelCollider", "brakeTorque", "-5", "0 or more"},
                      BadValue{"BoxCollider2D", "size", "[1, 0]", "above 0"},
                      BadValue{"Rigidbody2D", "mass", "0", "above 0"}),
    [](const auto& info) {
      // Test names must be unique within a suite. The index separates cases that share type and
      // field, such as the two for BoxCollider size.
      std::string name = std::string(info.param.type) + "_" + info.param.field + "_" + std::to_string(info.index);
      return name;
    });

TEST_F(PhysicsTest, GoodValuesLoadIntoTheFields) {
  GameObject* o = object("Thing", Vec3(0));
  o->setActive(false);
  auto* rb = o->addComponent<Rigidbody>();
  auto* bc = o->addComponent<BoxCollider>();
  CollectingContext ctx;
  const TypeInfo& rbType = *Registry::instance().find("Rigidbody");
  const TypeInfo& bcType = *Registry::instance().find("BoxCollider");
  EXPECT_TRUE(rbType.findField("mass")->read(*rb, 250, ctx));
  // Names a single flag of the constraints, which is the one checked below.
  EXPECT_TRUE(rbType.findField("constraints")->read(*rb, Json{{"freezeRotationY", true}}, ctx));
  EXPECT_TRUE(bcType.findField("size")->read(*bc, Json::array({2, 0.5, 4}), ctx));
  EXPECT_TRUE(bcType.findField("isTrigger")->read(*bc, true, ctx));  // a base-class field
  EXPECT_TRUE(bcType.findField("layer")->read(*bc, "Train", ctx));
  EXPECT_TRUE(ctx.errors.empty());
  EXPECT_EQ(rb->mass, 250);
  EXPECT_TRUE(rb->constraints.freezeRotationY);
  EXPECT_EQ(bc->size, Vec3(2, 0.5f, 4));
  EXPECT_TRUE(bc->isTrigger);
  EXPECT_EQ(bc->layer, PhysicsLayer::Train);
}

// What `get Car/Body Rigidbody.velocity` and friends answer: the live values.
TEST_F(PhysicsTest, FieldTablesReadTheLiveState) {
  // The ground is 1 thick and centred at -0.5, so its top lies at y = 0.
  GameObject* g = object("Ground", Vec3(0, -0.5f, 0));
  box(g, Vec3(100, 1, 100));
  GameObject* carObj = object("Car", Vec3(0, 0.5f, 0));
  GameObject* bodyObj = object("Body", Vec3(0, 0.5f, 0), carObj);
  Rigidbody* rb = body(bodyObj, 800);
  box(bodyObj, Vec3(1.8f, 0.6f, 4));
  // Offsets from the body's centre, so the centre is added when the wheels are made: their height
  // is 0.5 - 0.3 = 0.2.
  const Vec3 spots[] = {{-0.8f, -0.3f, 1.3f}, {0.8f, -0.3f, 1.3f}, {-0.8f, -0.3f, -1.3f}, {0.8f, -0.3f, -1.3f}};
  for (const Vec3& s : spots) object("Wheel", Vec3(0, 0.5f, 0) + s, bodyObj)->addComponent<WheelCollider>();
  auto* vc = bodyObj->addComponent<VehicleController>();
  vc->throttle = 0.3f;  // gently: at full throttle this short car lifts its front wheels
  step(100);
  // Looks up an object by path and a component by type name, then writes the field to JSON as it
  // stands now. A missing object or component gives a null JSON value.
  auto get = [&](const char* path, const char* type, const char* field) {
    GameObject* o = world.findPath(path);
    const TypeInfo* t = Registry::instance().find(type);
    Component* c = o ? o->getComponent(*t) : nullptr;
    return c ? t->findField(field)->write(*c) : Json();
  };
  const Json v = get("Car/Body", "Rigidbody", "velocity");
  ASSERT_TRUE(v.is_array());
  EXPECT_FLOAT_EQ(v[2].get<float>(), rb->velocity.z);
  EXPECT_GT(v[2].get<float>(), 1);
  EXPECT_FLOAT_EQ(get("Car/Body", "VehicleController", "speedKmh").get<float>(), vc->speedKmh);
  // The four wheels share one name, so this path stands for whichever of them the lookup returns.
  EXPECT_GT(get("Car/Body/Wheel", "WheelCollider", "rpm").get<float>(), 10);
  EXPECT_EQ(get("Car/Body/Wheel", "WheelCollider", "isGrounded"), Json(true));
  EXPECT_EQ(get("Car/Body", "BoxCollider", "isTrigger"), Json(false));
  // A field set the way automation sets it takes effect at the next step.
  CollectingContext ctx;
  const TypeInfo& rbType = *Registry::instance().find("Rigidbody");
  // The throttle is still on and the car is moving, so an exactly equal position ten steps later
  // shows that the switch itself stopped the body.
  ASSERT_TRUE(rbType.findField("isKinematic")->read(*rb, true, ctx));
  const Vec3 at = bodyObj->transform().position();
  step(10);
  EXPECT_EQ(bodyObj->transform().position(), at);
}

}  // namespace
}  // namespace rh::test
