// The host layer's command-line options; the programs themselves read none.
#pragma once

#include <filesystem>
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
  bool noRecovery = false;  // no recovery copy, not even in the window
  bool help = false;
  bool version = false;
};

// nullopt with `error` set for a bad option. An argument that is no option names a
// file, kept in `pc.hostFiles`. Loads nothing yet (see runner.h). RecoveryFolder
// settles where the copy goes.
std::optional<HostOptions> ParseOptions(int argc, const char* const* argv, std::string& error);
// The recovery folder of a run: --recovery's; in the window without it,
// $XDG_STATE_HOME/korvant (~/.local/state/korvant when unset); none with --no-recovery
// or headless without --recovery.
std::filesystem::path RecoveryFolder(const HostOptions& options);
// `operand`: what the usage line shows after the options ("" for nothing).
std::string OptionsHelp(std::string_view program, std::string_view summary,
                        std::string_view operand = "");

}  // namespace platform
