#include "toolkit/sound/event_sounds.h"

#include <string>

#include "platform/dos/dos_files.h"
#include "platform/dos/dos_paths.h"
#include "platform/dos/dos_search.h"
#include "platform/services.h"
#include "toolkit/sound/blaster_line.h"
#include "toolkit/sound/sound_player.h"

namespace korvant {
namespace {

// A normal or archive file found by the directory search; a bare name that is not here
// still counts when the file layer opens it from the programs' data directory.
bool FileExists(std::string_view name) {
  if (name.empty()) return false;
  IoErrorAside aside;
  const std::string full = platform::ExpandPath(name);
  if (full.empty()) return false;
  platform::SearchRec search;
  if (platform::FindFirst(full, platform::kArchive, search) == 0) return true;
  platform::DosFile file;
  platform::OpenFile(file, name, platform::OpenMode::Read, 1);
  const bool found = platform::IOResult() == 0;
  if (found) platform::CloseFile(file);
  return found;
}

void Print(std::string_view text) {
  platform::ConsoleWrite(text);
}

}  // namespace

void PlaySound(std::string_view name, Desktop& /*desk*/) {
  if (!settings.soundOn || soundPlayer.soundPlaying) return;
  if (FileExists(name)) PlaySoundFile(name);
}

void StartSoundCard(Desktop& desk) {
  Print("Initializing Sound Blaster ...");
  // Where the card's installer said the card is; the settings hold what it leaves out.
  const BlasterLine blaster = ParseBlasterLine(platform::GetEnv("BLASTER"));
  settings.soundPort = blaster.portCode.value_or(settings.soundPort);
  settings.soundIrq = blaster.irq.value_or(settings.soundIrq);
  settings.soundDma = blaster.dma8.value_or(settings.soundDma);
  settings.soundHighDma = blaster.dma16.value_or(settings.soundHighDma);
  settings.soundOn = InitSoundCard(settings.soundPort, settings.soundIrq, settings.soundDma,
                                   settings.soundHighDma);
  if (!settings.soundOn) {
    Print(" ERROR! Sound disabled\n");
    return;
  }
  Print(" \xFB\n");  // the check mark
  Print("Sound Card DSP Version: " + DspVersionText() + "\n");
  ResetMixer();
  SetVoiceVolume(15, 15);
  PlaySound(settings.startSound, desk);
}

void WaitForLastSound(Desktop& /*desk*/) {
  if (toolkit.build == Build::Demo) {
    while (soundPlayer.soundPlaying) platform::Ticks();
    return;
  }
  if (!soundPlayer.soundPlaying) return;
  Print("Sound playing. Press any key to abort ...\n");
  while (soundPlayer.soundPlaying && !platform::KeyPressed() && !platform::QuitRequested()) {
  }
  if (soundPlayer.soundPlaying) PauseSound();
}

}  // namespace korvant
