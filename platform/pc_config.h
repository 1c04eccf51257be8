// How a PC is set up (its devices, its clock, its disks, where its input comes from)
// and started.
#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/host/host.h"
#include "platform/scripting/script.h"

namespace platform {

struct PcConfig {
  bool headless = true;
  bool mouse = true;
  bool sound = true;
  std::string shotsDir = ".";
  std::uint64_t idleExitMs = 5000;
  std::uint32_t clockStartSeconds = 10 * 3600 + 8 * 60 + 30;  // 10:08:30
  std::uint64_t heapBytes = 16u << 20;
  std::map<char, std::string> drives;  // DOS drive letter -> host folder
  std::filesystem::path dataDir;       // where data files opened by bare name fall back to
  std::vector<std::string> hostFiles;  // the command line's files, host paths (ParamStr)
  std::vector<ScriptEvent> script;     // taken in order at their due times
  bool hasScript = false;
  bool captureConsole = false;  // keep text-mode output in Pc::consoleText (tests)
  std::string audioOut;         // WAV file of everything the sound card plays ("" for none)
  // The sound card: its DSP's version (major in the high byte: 4.13), base port,
  // IRQ and 8-bit and 16-bit DMA channels.
  std::uint16_t dspVersion = 0x040D;
  std::uint16_t soundBase = 0x220;
  std::uint8_t soundIrq = 7, soundDma8 = 1, soundDma16 = 5;
  // The DOS environment the program reads (GetEnv); the card's installer put its
  // settings there as the BLASTER line.
  std::map<std::string, std::string> environment{{"BLASTER", "A220 I7 D1 H5 T6"}};
  // Disk faults of the DOS file layer: the disk is full once this many bytes in all
  // were written; a read that reaches this byte of any file fails there.
  std::optional<std::uint64_t> failWritesAfter, failReadsAt;
  // The folder where the editor keeps its recovery copy; none when empty.
  std::filesystem::path recoveryDir;
};

// Makes the one Pc (see pc.h), replacing a running one; StopPc ends it.
void StartPc(PcConfig config, std::unique_ptr<Host> host = std::make_unique<Host>());
void StopPc();

}  // namespace platform
