// The behaviour idiom's engine side: typed delayed calls resolved through the
// binding table, one name per type, operation arguments range-checked.
#include <nlohmann/json.hpp>

#include <stdexcept>

#include "tests/core/core_fixture.h"

namespace rh::test {
namespace {

// Unbound is missing from bind, which makes it the one operation here that a delayed call cannot
// look up. The two setters write the same band field but take different integer widths, so one
// number can fit SetBand and still be refused for SetNotch.
struct Horn : Behaviour {
  static constexpr const char* kTypeName = "IdiomHorn";
  int blasts = 0;
  int band = 0;
  void Blast() { ++blasts; }
  void Unbound() {}
  void SetBand(int b) { band = b; }
  void SetNotch(uint8_t n) { band = n; }
  static void bind(auto& b) { b.op("Blast", &Horn::Blast).op("SetBand", &Horn::SetBand).op("SetNotch", &Horn::SetNotch); }
};

// A distinct C++ type that claims Horn's name, so a clash must be detected by comparing types and
// not just names.
struct OtherHorn : Behaviour {
  static constexpr const char* kTypeName = "IdiomHorn";
};

class IdiomTest : public CoreTest {
 protected:
  void SetUp() override {
    CoreTest::SetUp();
    registerType<Horn>();
    horn = world.create("Loco")->addComponent<Horn>();
  }
  Horn* horn = nullptr;
};

TEST_F(IdiomTest, TypedDelayedCallsGoThroughTheBindingTable) {
  ASSERT_TRUE(horn->invoke(&Horn::Blast, 0.5f));
  EXPECT_TRUE(horn->isInvoking(&Horn::Blast));
  EXPECT_TRUE(horn->isInvoking("Blast")) << "the by-name form sees the same call";
  // 40 frames of 1/60 s come to about 0.67 s, past the 0.5 s delay but with a single call due.
  frames(40);
  EXPECT_EQ(horn->blasts, 1);
  EXPECT_FALSE(horn->isInvoking(&Horn::Blast));

  ASSERT_TRUE(horn->invokeRepeating(&Horn::Blast, 0.1f, 0.1f));
  // 13 frames last about 0.22 s, enough for the calls due at 0.1 s and 0.2 s. The count still
  // includes the blast from the first half of the test.
  frames(13);
  const int afterRepeats = horn->blasts;
  EXPECT_GE(afterRepeats, 2);
  horn->cancelInvoke(&Horn::Blast);
  frames(30);
  EXPECT_EQ(horn->blasts, afterRepeats);
}

TEST_F(IdiomTest, UnboundOperationIsAnErrorNotASilentMiss) {
  EXPECT_FALSE(horn->invoke(&Horn::Unbound, 0.1f));
  EXPECT_TRUE(engine.log().contains("not bound in IdiomHorn's binding table")) << "the error names the type";
  EXPECT_FALSE(horn->isInvoking("Unbound"));
}

TEST_F(IdiomTest, TwoTypesUnderOneNameStopStartUp) {
  // A local registry keeps the clash out of the one that SetUp fills.
  Registry registry;
  registerType<Horn>(registry);
  registerType<Horn>(registry);  // the same type again is fine
  try {
    registerType<OtherHorn>(registry);
    FAIL() << "a second type under a taken name must be refused";
  } catch (const std::logic_error& e) {
    EXPECT_NE(std::string(e.what()).find("'IdiomHorn'"), std::string::npos) << e.what();
  }
}

TEST_F(IdiomTest, OperationArgumentsAreRangeCheckedLikeFields) {
  const TypeInfo* info = registeredType(typeid(Horn));
  ASSERT_NE(info, nullptr);
  const struct {
    const char* op;
    Json arg;
    bool ok;
  } cases[] = {
      {"SetBand", 3, true},
      {"SetBand", -2147483648LL, true},
      {"SetBand", 4294967296LL, false},        // a 64-bit number for an int
      {"SetBand", Json(uint64_t(1) << 63), false},
      {"SetNotch", 255, true},
      {"SetNotch", 256, false},
      {"SetNotch", -1, false},
      {"SetBand", 1.5, false},
  };
  for (const auto& c : cases) {
    std::string err;
    EXPECT_EQ(checkOpArgument(*info->findOp(c.op), c.arg, err), c.ok) << c.op << " " << c.arg.dump() << ": " << err;
    // 1.5 is refused as well, but it is not an integer, so its message is not held to the range
    // wording.
    if (!c.ok && c.arg.is_number_integer()) EXPECT_NE(err.find("out of range"), std::string::npos) << err;
  }
}

}  // namespace
}  // namespace rh::test
