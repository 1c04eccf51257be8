#include "platform/host/runner.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <sstream>
#include <stdexcept>

#include "platform/host/options.h"
#ifdef __EMSCRIPTEN__
#include <emscripten.h>

#include "platform/host/web_host.h"
#else
#include "platform/host/sdl_host.h"
#endif
#include "platform/machine/halt.h"
#include "platform/pc.h"
#include "platform/version.h"

namespace platform {
namespace {

bool LoadScript(HostOptions& options, std::string& error) {
  if (options.scriptPath.empty()) {
    // A headless run without a script has no input: it ends at its first wait.
    if (options.pc.headless) options.pc.idleExitMs = 0;
    return true;
  }
  std::string text;
  if (options.scriptPath == "-") {
    text.assign(std::istreambuf_iterator<char>(std::cin), {});
  } else {
    std::ifstream in(options.scriptPath, std::ios::binary);
    if (!in) {
      error = "cannot read script " + options.scriptPath;
      return false;
    }
    text.assign(std::istreambuf_iterator<char>(in), {});
  }
  std::optional<ScriptError> scriptError;
  options.pc.script = ParseScript(text, options.scriptPath, scriptError);
  if (scriptError) {
    error = scriptError->message;
    return false;
  }
  options.pc.hasScript = true;
  return true;
}

// The folders a run writes its outputs into exist before it starts: an output with
// nowhere to go would be lost, and a folder made from a mistyped name would hide it.
bool OutputFoldersExist(const HostOptions& options, std::string& error) {
  const struct {
    const char* option;
    const std::string& path;
    bool isFolder;  // the path names the folder itself, not a file in it
  } outputs[] = {
      {"--record", options.recordPath, false},
      {"--audio-out", options.audioOut, false},
      {"--shots", options.pc.shotsDir, true},
  };
  for (const auto& output : outputs) {
    if (output.path.empty()) continue;
    std::filesystem::path folder = output.path;
    if (!output.isFolder) folder = folder.parent_path();
    if (folder.empty()) continue;
    std::error_code ec;
    if (std::filesystem::is_directory(folder, ec)) continue;
    error = std::string(output.option) + " " + output.path + ": the folder " + folder.string() +
            (std::filesystem::exists(folder, ec) ? " is not a folder" : " does not exist");
    return false;
  }
  return true;
}

int Fail(const ProgramInfo& info, const std::string& message) {
  std::fprintf(stderr, "%s: %s\n", info.name, message.c_str());
  return 2;
}

// The programs' data directory: share/korvant beside the folder of the program, in
// the build tree as once installed.
std::filesystem::path DataDir() {
  std::error_code ec;
  const std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", ec);
  if (ec) return {};
  const std::filesystem::path data = program.parent_path().parent_path() / "share" / "korvant";
  return std::filesystem::is_directory(data, ec) ? data : std::filesystem::path{};
}

}  // namespace

int RunProgram(int argc, const char* const* argv, const ProgramInfo& info, void (*program)()) {
  std::string error;
  std::optional<HostOptions> options = ParseOptions(argc, argv, error);
  if (!options) return Fail(info, error);
  if (options->help) {
    std::fputs(OptionsHelp(info.name, info.summary, info.operand ? info.operand : "").c_str(),
               stdout);
    return 0;
  }
  if (options->version) {
    std::fputs(VersionLine(info.name).c_str(), stdout);
    return 0;
  }
  if (options->pc.hostFiles.size() > (info.operand ? 1u : 0u)) {
    return Fail(info, info.operand ? "one file at most (see --help)"
                                   : "takes no file: '" + options->pc.hostFiles[0] + "'");
  }
  if (!LoadScript(*options, error) || !OutputFoldersExist(*options, error)) {
    return Fail(info, error);
  }

  ScriptRecorder recorder;
  if (!options->recordPath.empty() && !recorder.Open(options->recordPath, error)) {
    return Fail(info, error);
  }
  std::unique_ptr<Host> host;
  if (options->pc.headless) {
    host = std::make_unique<Host>();
  } else {
#ifdef __EMSCRIPTEN__
    host = CreateWebHost(*options);
#else
    host = CreateSdlHost(*options, error);
    if (!host) return Fail(info, error + " (use --headless to run without a display)");
#endif
  }
  options->pc.dataDir = DataDir();
  // A page's own files die with the tab, so a copy there would save nothing; the page
  // asks before it is left with the drawing unsaved instead.
#ifndef __EMSCRIPTEN__
  options->pc.recoveryDir = RecoveryFolder(*options);
#endif
  options->pc.audioOut = options->audioOut;
  try {
    StartPc(options->pc, std::move(host));
  } catch (const std::runtime_error& e) {
    return Fail(info, e.what());
  }
  ThePc().recorder = std::move(recorder);

  int status = 0;
  try {
    program();
  } catch (const HaltRequest& halt) {
    status = halt.code;
  }
  std::fflush(stdout);
  // A recording that lost events would replay as another run.
  if (!ThePc().recorder.Close(error)) status = Fail(info, error);
  StopPc();
#ifdef __EMSCRIPTEN__
  // Once the program has yielded to the browser its return from main goes unseen.
  emscripten_force_exit(status);
#endif
  return status;
}

}  // namespace platform
