// scene-check [assetsDir]: validates the build list, every scene and every
// prefab, and the wiring of the career levels; one line per problem, exit
// code 1 when there is any.
#include <cstdio>
#include <string_view>

#include "app/register_types.h"
#include "platform/core/engine.h"
#include "tools/scene-check/level_rules.h"
#include "tools/scene-check/scene_check.h"

int main(int argc, char** argv) {
  if (argc > 2 || (argc == 2 && (std::string_view(argv[1]) == "-h" || std::string_view(argv[1]) == "--help"))) {
    std::fprintf(stderr, "usage: scene-check [assetsDir]   (default: assets)\n");
    return 2;
  }
  const char* assets = argc == 2 ? argv[1] : "assets";
  rh::Engine engine;
  rh::registerAllTypes();
  rh::SceneCheckReport report = rh::checkAssetsFolder(engine, assets);
  rh::LevelCheckReport levels = rh::checkCareerLevels(assets);
  for (std::string& p : levels.problems) report.problems.push_back(std::move(p));
  for (const std::string& p : report.problems) std::printf("%s\n", p.c_str());
  for (const std::string& w : levels.warnings) std::printf("warning: %s\n", w.c_str());
  std::printf("scene-check: %zu file(s) checked, %zu problem(s), %zu warning(s)\n", report.filesChecked,
              report.problems.size(), levels.warnings.size());
  return report.problems.empty() ? 0 : 1;
}
