// The host layer's command-line options; the programs themselves read none.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "platform/pc_config.h"

namespace platform {

struct HostOptions {
  PcConfig pc;
  std::string scriptPath;  // "-" is standard input
  std::string recordPath;
  std::string audioOut;
  int scale = 0;  // 0: the largest that fits
  bool fullscreen = false;
  bool help = false;
  bool version = false;
};

// nullopt with `error` set for a bad option. An argument that is no option names a
// file, kept in `pc.hostFiles`. Loads nothing yet (see runner.h).
std::optional<HostOptions> ParseOptions(int argc, const char* const* argv, std::string& error);
// `operand`: what the usage line shows after the options ("" for nothing).
std::string OptionsHelp(std::string_view program, std::string_view summary,
                        std::string_view operand = "");

}  // namespace platform
