// Materials shared through the library versus a renderer's own instance,
// named properties, material and texture files, and the asset ids that
// scenes may name.
#include "platform/render/light.h"
#include "platform/render/renderers.h"
#include "render_fixture.h"

#include <ostream>

namespace rh::test {
namespace {

const Color kRed{1, 0, 0, 1}, kBlue{0, 0, 1, 1};

class MaterialTest : public RenderTest {};

// Both renderers name the same library id, so they start out drawing one shared Material. The
// steps run in order and each builds on the last: a private copy for a, then a write to the shared
// entry, then a change of id and back.
TEST_F(MaterialTest, ChangingOneRenderersMaterialLeavesTheSharedOneAndTheOthersAlone) {
  auto* a = add<MeshRenderer>("CarA");
  auto* b = add<MeshRenderer>("CarB");
  a->materials = {MaterialId{"pass_car_1"}};
  b->materials = {MaterialId{"pass_car_1"}};
  // Copied by value, so later writes to either material can't move the expected colour. The checks
  // against it mean something only while the library's own colour for this id isn't kRed.
  const Color shared = render->materials().get("pass_car_1")->color;

  // Asking for material() is what gives a its own instance. sharedMaterial() would hand out the
  // library's entry, and writing to that would recolour b as well.
  a->material().color = kRed;
  EXPECT_EQ(a->drawnMaterial()->color, kRed);
  EXPECT_EQ(b->drawnMaterial()->color, shared);
  EXPECT_EQ(a->sharedMaterial()->color, shared);
  // The instance is made once and kept.
  a->material().mainTextureOffset = {0.5f, 0};
  // The offset was written through a second material() call. Had that call made a fresh copy of
  // the library entry, the red set earlier would be gone.
  EXPECT_EQ(a->drawnMaterial()->color, kRed);

  // Changing the shared material reaches every renderer without an instance.
  b->sharedMaterial()->color = kBlue;
  // Only sharedMaterial() was called on b, so it has no instance and still resolves to the library
  // entry, while a keeps the red of its own copy.
  EXPECT_EQ(b->drawnMaterial()->color, kBlue);
  EXPECT_EQ(a->drawnMaterial()->color, kRed);

  // Giving a renderer another material drops its instance of the old one.
  a->setMaterial(0, MaterialId{"pass_car_2"});
  // This compares pointers: what is drawn must be the library's object itself, not a copy with
  // equal values.
  EXPECT_EQ(a->drawnMaterial(), render->materials().get("pass_car_2"));
  a->setMaterial(0, MaterialId{"pass_car_1"});
  // Back on the first id, a shows the blue written through b, not its old red. The dropped
  // instance isn't kept aside for a later return to the same id.
  EXPECT_EQ(a->drawnMaterial()->color, kBlue);
}

TEST_F(MaterialTest, CopiesOfARendererStartFromTheSharedMaterial) {
  auto* a = add<MeshRenderer>("Car");
  a->materials = {MaterialId{"train_red"}};
  a->material().color = kBlue;
  // The copy is made while the original already holds a blue instance, the one moment at which
  // that instance could leak into the copy.
  GameObject* copy = engine.world().instantiate(a->gameObject());
  auto* c = copy->getComponent<MeshRenderer>();
  EXPECT_EQ(c->drawnMaterial(), render->materials().get("train_red"));
  // A renderer with no material gets a default one when asked for its own.
  auto* bare = add<MeshRenderer>("Bare");
  // Asking for slot 1 of an empty list grows it to two entries. Slot 0 is only filler and gets no
  // material, so drawnMaterial(0) is null and a caller has to allow for that.
  bare->material(1).color = kRed;
  EXPECT_EQ(bare->materials.size(), 2u);
  EXPECT_EQ(bare->drawnMaterial(1)->color, kRed);
  EXPECT_EQ(bare->drawnMaterial(0), nullptr);
}

// _MainTex, _Color and _EmissionColor are names for plain fields of Material. The other names used
// here are kept by name, with the texture and its scale in one entry.
TEST_F(MaterialTest, NamedPropertiesReachTheFieldsOrTheNamedMaps) {
  Material m;
  // 2 - 0.25 is 1.75, which a float holds exactly, so the exact comparison below works. It also
  // shows that an offset above 1 is stored as given and not wrapped to 0.75.
  m.setTextureOffset("_MainTex", {2 - 0.25f, 1});
  m.setTexture("_MainTex", TextureId{"chevrons"});
  m.setColor("_Color", kRed);
  m.setColor("_EmissionColor", kBlue);
  m.setTexture("_ShadowTex", TextureId{"caustics_2"});
  // The scale goes into the entry that already holds the texture, and must not reset it: both are
  // read back below.
  m.setTextureScale("_ShadowTex", {3, 3});
  m.setColor("_TintColor", kBlue);
  m.setFloat("_Glossiness", 0.4f);
  EXPECT_EQ(m.mainTextureOffset, Vec2(1.75f, 1));
  EXPECT_EQ(m.mainTexture.id, "chevrons");
  EXPECT_EQ(m.color, kRed);
  EXPECT_EQ(m.emissionColor, kBlue);
  EXPECT_EQ(m.textures.at("_ShadowTex").texture.id, "caustics_2");
  EXPECT_EQ(m.getTextureScale("_ShadowTex"), Vec2(3, 3));
  EXPECT_EQ(m.getTexture("_ShadowTex").id, "caustics_2");
  EXPECT_EQ(m.getColor("_TintColor"), kBlue);
  EXPECT_FLOAT_EQ(m.getFloat("_Glossiness"), 0.4f);
  EXPECT_TRUE(m.hasProperty("_ShadowTex"));
  EXPECT_FALSE(m.hasProperty("_BumpMap"));
  // Reading a name that was never set gives neutral values instead of failing: an empty id, and a
  // scale of 1 that leaves texture coordinates as they are.
  EXPECT_EQ(m.getTexture("_BumpMap").id, "");
  EXPECT_EQ(m.getTextureScale("_BumpMap"), Vec2(1, 1));
}

TEST_F(MaterialTest, ProjectorMaterialFollowsTheSameInstanceRule) {
  auto* p = add<Projector>("Caustics");
  p->materialId = MaterialId{"caustics"};
  // This relies on the shipped caustics material naming caustics_1, so a change to that asset has
  // to be matched here and in the last check.
  EXPECT_EQ(p->drawnMaterial()->getTexture("_ShadowTex").id, "caustics_1");
  p->material().setTexture("_ShadowTex", TextureId{"caustics_3"});
  EXPECT_EQ(p->drawnMaterial()->getTexture("_ShadowTex").id, "caustics_3");
  EXPECT_EQ(render->materials().get("caustics")->getTexture("_ShadowTex").id, "caustics_1");
}

TEST_F(MaterialTest, ShippedTexturesAndMaterialsAllLoadAndAreInTheCatalog) {
  // An empty list stands for success. On a mismatch the test prints the returned strings, which a
  // plain count would hide.
  EXPECT_EQ(render->textures().loadAll(), std::vector<std::string>{});
  EXPECT_EQ(render->materials().loadAll(), std::vector<std::string>{});
  EXPECT_EQ(render->meshes().loadAll(), std::vector<std::string>{});
  for (const std::string& id : render->textures().ids()) {
    EXPECT_TRUE(catalog.has("texture", id)) << id;
    // Each texture id must also be known as a sprite, because scenes name sprites under their own
    // kind, as the SpriteRenderer rows further down do.
    EXPECT_TRUE(catalog.has("sprite", id)) << id;
  }
  for (const std::string& id : render->materials().ids()) EXPECT_TRUE(catalog.has("material", id)) << id;
  for (const char* id : {"box", "quad", "sleeper"}) EXPECT_TRUE(catalog.has("mesh", id)) << id;
  // Counted last, so a warning logged by any of the three loads fails the test even if the load
  // returned an empty list.
  EXPECT_EQ(engine.log().count(LogLevel::Warning) + engine.log().count(LogLevel::Error), 0u);
}

struct BadFileCase {
  const char* json;
  const char* error;
};
// Without this overload a failing case would be printed as the raw bytes of two pointers.
void PrintTo(const BadFileCase& c, std::ostream* os) { *os << c.json; }

class BadMaterialFile : public MaterialTest, public ::testing::WithParamInterface<BadFileCase> {};

TEST_P(BadMaterialFile, IsReportedWithItsFileAndField) {
  TempDir dir;
  dir.write("broken.json", GetParam().json);
  // The library reads the temporary folder but looks textures up in the fixture's real texture
  // library, so a name such as 'gone' must not become a shipped id.
  MaterialLibrary lib(dir.path(), &render->textures(), &engine.log());
  EXPECT_EQ(lib.get("broken"), nullptr);
  // Only the newest entry is read, so the report has to be the last thing get() logs.
  const std::string line = engine.log().last(1).at(0).text;
  EXPECT_NE(line.find("broken.json"), std::string::npos) << line;
  EXPECT_NE(line.find(GetParam().error), std::string::npos) << line;
}

// The second row expects the whole path to the nested field. The last is cut off in mid-array, so
// it fails in the JSON parser, which can give a line but no field.
INSTANTIATE_TEST_SUITE_P(Table, BadMaterialFile,
                         ::testing::Values(BadFileCase{R"({"mainTexture": "nothere"})", "missing texture 'nothere'"},
                                           BadFileCase{R"({"textures": {"_ShadowTex": {"texture": "gone"}}})",
                                                       "_ShadowTex: texture: missing texture 'gone'"},
                                           BadFileCase{R"({"colour": [1, 0, 0]})", "unknown field 'colour'"},
                                           BadFileCase{R"({"shader": "toon"})", "unknown value 'toon'"},
                                           BadFileCase{R"({"color": "#12"})", "color"},
                                           BadFileCase{R"({"color": [1, 0)", "line 1"}));

TEST(TextureRender, PatternsGiveTheirPixelsAndTheSameOnesEveryTime) {
  TextureDef d;
  d.width = 8;
  d.height = 8;
  d.pattern = TexturePattern::Checker;
  d.cells = 4;
  d.color = {1, 1, 1, 1};
  d.color2 = {0, 0, 0, 1};
  const TextureData t = renderTexture(d);
  EXPECT_EQ(t.rgba.size(), 8u * 8 * 4);
  // 8 pixels over 4 cells makes cells of 2 pixels. Pixel (2, 0) is one cell along and takes the
  // second colour; (2, 2) is one along and one up or down, which brings back the first.
  EXPECT_EQ(t.pixel(0, 0), (Color{1, 1, 1, 1}));
  EXPECT_EQ(t.pixel(2, 0), (Color{0, 0, 0, 1}));
  EXPECT_EQ(t.pixel(2, 2), (Color{1, 1, 1, 1}));

  d.pattern = TexturePattern::Stripes;
  // Four colours over 8 columns give 2 columns each, so x = 0 lies in the first stripe and x = 7
  // in the last.
  d.colors = {{1, 0, 0, 1}, {0, 1, 0, 1}, {0, 0, 1, 1}, {1, 1, 0, 1}};
  const TextureData s = renderTexture(d);
  EXPECT_EQ(s.pixel(0, 5), (Color{1, 0, 0, 1}));
  EXPECT_EQ(s.pixel(7, 5), (Color{1, 1, 0, 1}));

  d.pattern = TexturePattern::Cells;
  d.width = d.height = 64;
  d.seed = 2;
  // Two separate renders with one seed must agree byte for byte; the third, differing only in its
  // seed, shows that the seed is really used.
  const TextureData c1 = renderTexture(d), c2 = renderTexture(d);
  d.seed = 3;
  const TextureData c3 = renderTexture(d);
  EXPECT_EQ(c1.rgba, c2.rgba);
  EXPECT_NE(c1.rgba, c3.rgba);
}

TEST(TextureRender, BrokenDefinitionsAreRefused) {
  const std::pair<const char*, const char*> cases[] = {
      {R"({"width": 0})", "width and height"},       {R"({"height": 5000})", "width and height"},
      {R"({"cells": 0})", "cells"},                  {R"({"pattern": "plaid"})", "unknown value 'plaid'"},
      {R"({"pixelsPerUnit": 0})", "pixelsPerUnit"}, {R"({"filter": "trilinear"})", "unknown value"}};
  for (const auto& [json, error] : cases) {
    TextureDef d;
    std::string err;
    EXPECT_FALSE(parseTextureDef(Json::parse(json), d, err)) << json;
    EXPECT_NE(err.find(error), std::string::npos) << json << ": " << err;
  }
}

struct SceneAssetCase {
  const char* name;
  const char* component;  // {"type": ..., "fields": ...}
  const char* error;      // nullptr: loads
};
void PrintTo(const SceneAssetCase& c, std::ostream* os) { *os << c.name; }

class SceneAsset : public MaterialTest, public ::testing::WithParamInterface<SceneAssetCase> {};

TEST_P(SceneAsset, MissingIdsFailTheLoadWithFileObjectAndIdKnownOnesLoad) {
  std::string err;
  // The component sits on a child object, so the error has to give the path Level/Thing and not
  // just the object's own name.
  const std::string scene = std::string(R"({"objects": [{"name": "Level", "children": [{"name": "Thing", "components": [)") +
                            GetParam().component + "]}]}]}";
  const bool ok = load(scene, err);
  // A null error marks a row that must load. Returning here also keeps the null pointer away from
  // find() below.
  if (!GetParam().error) {
    EXPECT_TRUE(ok) << err;
    return;
  }
  EXPECT_FALSE(ok);
  EXPECT_NE(err.find("x.json"), std::string::npos) << err;
  EXPECT_NE(err.find("Level/Thing"), std::string::npos) << err;
  EXPECT_NE(err.find(GetParam().error), std::string::npos) << err;
}

// The known rows show that the others fail because of their ids and not their layout.
// missing_material lists a valid id first, so checking only the first entry of the list would not
// be enough.
INSTANTIATE_TEST_SUITE_P(
    Table, SceneAsset,
    ::testing::Values(
        SceneAssetCase{"known_mesh_and_materials", R"({"type": "MeshRenderer", "fields": {"mesh": "sleeper", "materials": ["sleeper_wood", "rail_steel"]}})", nullptr},
        SceneAssetCase{"missing_mesh", R"({"type": "MeshRenderer", "fields": {"mesh": "sleepr"}})", "missing mesh 'sleepr'"},
        SceneAssetCase{"missing_material", R"({"type": "MeshRenderer", "fields": {"mesh": "box", "materials": ["default", "gold"]}})", "missing material 'gold'"},
        SceneAssetCase{"known_sprite", R"({"type": "SpriteRenderer", "fields": {"sprite": "chevrons", "sortingOrder": 3}})", nullptr},
        SceneAssetCase{"missing_sprite", R"({"type": "SpriteRenderer", "fields": {"sprite": "flag_99"}})", "missing sprite 'flag_99'"},
        SceneAssetCase{"missing_cookie_texture", R"({"type": "Light", "fields": {"type": "Spot", "cookie": "nocookie"}})", "missing texture 'nocookie'"},
        SceneAssetCase{"missing_projector_material", R"({"type": "Projector", "fields": {"material": "causticz"}})", "missing material 'causticz'"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace rh::test
