// The layer rules, read from the source tree's #include lines: arrows only point down,
// SDL stays in the window backend, the PC's insides stay below the toolkit.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <regex>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

struct Include {
  std::string file;  // relative to the source tree, as "toolkit/core/desktop.cpp"
  std::string name;  // what it includes, as "platform/pc.h" or "SDL.h"
  bool system;       // <...> rather than "..."
};

bool StartsWith(const std::string& text, const std::string& prefix) {
  return text.compare(0, prefix.size(), prefix) == 0;
}

std::string TopFolder(const std::string& path) {
  return path.substr(0, path.find('/'));
}

// The folders above a layer may include it, never the other way.
const std::vector<std::pair<std::string, std::vector<std::string>>> kMayInclude = {
    {"platform", {"platform"}},
    {"toolkit", {"platform", "toolkit"}},
    {"animator", {"platform", "toolkit", "animator"}},
    {"demo", {"platform", "toolkit", "demo"}},
    {"tools", {"platform", "toolkit", "animator", "tools"}},
};

// The program code above the platform: it asks the PC through platform/services.h,
// never its devices in platform/pc.h, and sees nothing of the host. Tests, benchmarks
// and fuzz targets build PCs and hosts of their own and may. The runner starts a
// program and is included by the programs' main.cpp alone: tests run the built
// programs instead.
bool AboveThePlatform(const std::string& file) {
  const std::string top = TopFolder(file);
  return top == "toolkit" || top == "animator" || top == "demo" || top == "tools";
}

bool IsProgramMain(const std::string& file) {
  return file == "animator/main.cpp" || file == "demo/main.cpp";
}

// SDL is seen by the window backend and by the window tests that drive it.
bool MaySeeSdl(const std::string& file) {
  return file == "platform/host/sdl_host.cpp" || file == "tests/sdl_host_test.cpp";
}

std::vector<std::string> Violations(const std::vector<Include>& includes) {
  std::vector<std::string> found;
  auto report = [&](const Include& include, const std::string& rule) {
    found.push_back(include.file + " includes " + include.name + ": " + rule);
  };
  for (const Include& include : includes) {
    const std::string top = TopFolder(include.file);
    if (StartsWith(include.name, "SDL") && !MaySeeSdl(include.file)) {
      report(include, "SDL only in the window backend");
    }
    if (include.system) continue;
    const auto layer = std::find_if(kMayInclude.begin(), kMayInclude.end(),
                                    [&](const auto& entry) { return entry.first == top; });
    const std::string target = TopFolder(include.name);
    const bool projectFolder =
        std::any_of(kMayInclude.begin(), kMayInclude.end(),
                    [&](const auto& entry) { return entry.first == target; });
    if (layer != kMayInclude.end() && projectFolder &&
        std::find(layer->second.begin(), layer->second.end(), target) == layer->second.end()) {
      report(include, top + " is below " + target);
    }
    if (include.name == "platform/host/runner.h" && !IsProgramMain(include.file) &&
        !StartsWith(include.file, "platform/host/")) {
      report(include, "the runner only from a program's main.cpp");
    }
    if (!AboveThePlatform(include.file)) continue;
    if (include.name == "platform/pc.h") report(include, "the PC only through services.h");
    if (StartsWith(include.name, "platform/host/") && include.name != "platform/host/runner.h") {
      report(include, "of the host only the runner");
    }
  }
  return found;
}

std::vector<Include> TreeIncludes() {
  const fs::path top = KORVANT_SOURCE_DIR;
  const std::regex line(R"(^\s*#\s*include\s*([<"])([^>"]+)[>"])");
  std::vector<Include> includes;
  for (const char* folder :
       {"platform", "toolkit", "animator", "demo", "tools", "tests", "bench", "fuzz"}) {
    for (const auto& entry : fs::recursive_directory_iterator(top / folder)) {
      const std::string extension = entry.path().extension().string();
      if (!entry.is_regular_file() || (extension != ".cpp" && extension != ".h")) continue;
      const std::string file = fs::relative(entry.path(), top).generic_string();
      std::ifstream in(entry.path());
      std::smatch match;
      for (std::string text; std::getline(in, text);) {
        if (std::regex_search(text, match, line)) {
          includes.push_back({file, match[2], match[1] == "<"});
        }
      }
    }
  }
  return includes;
}

TEST(Layers, TheSourceTreeKeepsEveryRule) {
  const std::vector<Include> includes = TreeIncludes();
  // The reader sees the tree: the backend's own SDL and a program's runner are there.
  const auto has = [&](const std::string& file, const std::string& name) {
    return std::any_of(includes.begin(), includes.end(), [&](const Include& include) {
      return include.file == file && include.name == name;
    });
  };
  ASSERT_TRUE(has("platform/host/sdl_host.cpp", "SDL.h"));
  ASSERT_TRUE(has("animator/main.cpp", "platform/host/runner.h"));
  EXPECT_EQ(Violations(includes), std::vector<std::string>{});
}

TEST(Layers, EachRuleCatchesItsBreach) {
  struct Case {
    Include include;
    bool breach;
  };
  const std::vector<Case> cases = {
      {{"toolkit/core/desktop.cpp", "SDL.h", true}, true},
      {{"tests/sdl_host_test.cpp", "SDL.h", true}, false},
      {{"platform/pc.cpp", "toolkit/core/desktop.h", false}, true},
      {{"platform/dos/dos_files.cpp", "tools/rpd_wav.h", false}, true},
      {{"platform/pc.cpp", "platform/host/host.h", false}, false},
      {{"toolkit/support/heap.cpp", "animator/model/drawing.h", false}, true},
      {{"demo/main.cpp", "animator/screen/editor_screen.h", false}, true},
      {{"animator/render/render.cpp", "demo/about.h", false}, true},
      {{"tools/export/export.cpp", "animator/model/drawing.h", false}, false},
      {{"toolkit/support/heap.cpp", "platform/pc.h", false}, true},
      {{"tools/export/editor_canvas.cpp", "platform/pc.h", false}, true},
      {{"tests/pc_test.cpp", "platform/pc.h", false}, false},
      {{"toolkit/support/heap.cpp", "platform/services.h", false}, false},
      {{"demo/main.cpp", "platform/host/runner.h", false}, false},
      {{"demo/showcase.cpp", "platform/host/runner.h", false}, true},
      {{"tools/rpd_tool.cpp", "platform/host/options.h", false}, true},
      {{"animator/main.cpp", "platform/host/sdl_host.h", false}, true},
      {{"tests/demo_test.cpp", "platform/host/runner.h", false}, true},
      {{"tests/sdl_host_test.cpp", "platform/host/sdl_host.h", false}, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Violations({c.include}).size(), c.breach ? 1u : 0u)
        << c.include.file << " -> " << c.include.name;
  }
}

}  // namespace
