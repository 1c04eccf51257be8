// korvant-export: the editor's drawings and animations as GIF and PNG files.
#include <cstdio>
#include <string>
#include <vector>

#include "tools/export/export.h"

int main(int argc, char** argv) {
  std::string error;
  const auto options =
      korvant_export::ParseExportOptions(std::vector<std::string>(argv + 1, argv + argc), error);
  if (!options) {
    std::fprintf(stderr, "korvant-export: %s\n", error.c_str());
    return korvant_export::kBadCommandLine;
  }
  return korvant_export::RunExport(*options);
}
