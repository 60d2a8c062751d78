// docs/levels.md lists the object paths a tester drives in level 1; each row
// must name an object of the real scene and a component it carries, so a
// renamed or moved object fails here instead of in someone's script.
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/game_fixture.h"

namespace rh::test {
namespace {

struct PathRow {
  std::string path;
  std::string component;  // empty: the row names the object only
};

std::vector<PathRow> documentedPaths(std::string& error) {
  const std::string file = std::string(RH_SOURCE_DIR) + "/docs/levels.md";
  std::ifstream in(file);
  std::stringstream text;
  text << in.rdbuf();
  const std::string doc = text.str();
  const size_t a = doc.find("<!-- paths begin -->"), b = doc.find("<!-- paths end -->");
  if (a == std::string::npos || b == std::string::npos || b < a) {
    error = file + ": no paths table between its markers";
    return {};
  }
  std::vector<PathRow> rows;
  const std::regex row(R"(^\| `([^`]+)` \| (?:`([^`]+)`|—) \|)");
  std::istringstream table(doc.substr(a, b - a));
  for (std::string line; std::getline(table, line);) {
    std::smatch m;
    if (std::regex_search(line, m, row)) rows.push_back({m[1], m[2]});
  }
  return rows;
}

bool carries(const GameObject& o, const std::string& type) {
  for (const auto& c : o.components())
    if (c->typeName() == type) return true;
  return false;
}

TEST_F(GameTest, LevelDocsPathsExistInLevel1) {
  std::string error;
  const std::vector<PathRow> rows = documentedPaths(error);
  ASSERT_EQ(error, "");
  ASSERT_GE(rows.size(), 10u) << "the table's rows were not read";

  start("Level1");
  ASSERT_EQ(run().startError(), "");
  frames(1);
  for (const PathRow& r : rows) {
    const GameObject* o = find(r.path);
    if (!o) {
      ADD_FAILURE() << "docs/levels.md: " << r.path << " is not in Level1";
      continue;
    }
    if (!r.component.empty()) {
      EXPECT_TRUE(carries(*o, r.component)) << r.path << " has no " << r.component;
    }
  }
}

}  // namespace
}  // namespace rh::test
