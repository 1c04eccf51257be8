// The sound unit's start, the card's DSP and mixer, the interrupt handler's vector
// and the exit procedure.
#include "toolkit/sound/sound_player.h"

#include "platform/dos/dos_paths.h"
#include "platform/services.h"

namespace korvant {

SoundPlayerState soundPlayer;

namespace {

// Status polls before a DSP wait gives up: far more than a card that is there needs.
constexpr int kDspPolls = 0x10000;
// One bit, two meanings: on the write port it is set while the DSP is busy, on the status port
// when a byte waits.
constexpr std::uint8_t kBusyOrReady = 0x80;  // bit 7 of the status ports
constexpr std::uint8_t kResetAnswer = 0xAA;
constexpr std::uint8_t kPicMaskMaster = 0x21, kPicMaskSlave = 0xA1;

// Polls `port` until its bit 7 is `wanted`, or gives up.
void WaitForStatus(std::uint16_t port, bool wanted) {
  for (int poll = 0; poll < kDspPolls && ((platform::In(port) & kBusyOrReady) != 0) != wanted;
       ++poll) {
  }
}

// Buffers from conventional memory, where the DMA controller reaches them; the PSP and
// the InDOS byte the handler works with.
void StartSoundUnit() {
  SoundPlayerState& s = soundPlayer;
  // A second InitSoundCard finds the buffers already taken; without this test each call would take
  // two more.
  if (s.unitStarted) return;
  s.unitStarted = true;
  s.soundPlaying = false;
  for (FarPtr& buffer : s.buffers) {
    buffer = {platform::AllocateDosMemory(SoundPlayerState::kHalfSize), 0};
  }
  s.inDosFlag = platform::InDosFlag();
  s.ownPsp = platform::CurrentPsp();
}

void DerivePorts(std::uint8_t code) {
  // Code 2 gives b = 20h, so reset is 226h and readData 22Ah. The remainder keeps b within 0..240.
  const int b = (16 * code) % 256;
  auto port = [b](int first) { return static_cast<std::uint16_t>(first + b); };
  soundPlayer.ports = {.reset = port(0x206),
                       .readData = port(0x20A),
                       .writeData = port(0x20C),
                       .readStatus = port(0x20E),
                       .ack16 = port(0x20F),
                       .mixerAddress = port(0x204),
                       .mixerData = port(0x205)};
}

// Pulses the reset port and looks for the DSP's answer. The status is read once after the second
// delay, not polled, so a silent card costs no more than the two delays; a waiting byte other than
// AAh also counts as failure.
bool ResetDsp() {
  const DspPorts& ports = soundPlayer.ports;
  platform::Out(ports.reset, 1);
  platform::Delay(10);
  platform::Out(ports.reset, 0);
  platform::Delay(10);
  if ((platform::In(ports.readStatus) & kBusyOrReady) == 0) return false;
  return platform::In(ports.readData) == kResetAnswer;
}

void MaskIrq() {
  const SoundPlayerState& s = soundPlayer;
  // Read, changed and written back, so the controller's other lines keep their masks. IRQ 10 has
  // bit 10 % 8 = 2, so 4 is set at port A1h.
  platform::Out(s.picMaskPort, platform::In(s.picMaskPort) | s.irqBit);
}

}  // namespace

// Reading IOResult also clears it, so the player's file calls begin with no error pending.
IoErrorAside::IoErrorAside() : pending_(platform::IOResult()) {}

IoErrorAside::~IoErrorAside() {
  platform::IOResult();
  if (pending_ != 0) platform::SetIOError(pending_);
}

void ResetSoundPlayer() {
  // The file goes first, because the assignment below overwrites its handle.
  CloseSoundFile();
  soundPlayer = SoundPlayerState{};
}

void WriteDsp(std::uint8_t value) {
  WaitForStatus(soundPlayer.ports.writeData, false);  // not busy
  platform::Out(soundPlayer.ports.writeData, value);
}

std::uint8_t ReadDsp() {
  WaitForStatus(soundPlayer.ports.readStatus, true);  // data waiting
  return platform::In(soundPlayer.ports.readData);
}

void SpeakerOn() {
  WriteDsp(0xD1);
}
void SpeakerOff() {
  WriteDsp(0xD3);
}

void WriteMixer(std::uint8_t reg, std::uint8_t value) {
  platform::Out(soundPlayer.ports.mixerAddress, reg);
  platform::Out(soundPlayer.ports.mixerData, value);
}

void MixerStereo() {
  WriteMixer(0x0E, 2);
}
void MixerMono() {
  WriteMixer(0x0E, 0);
}

std::string DspVersionText() {
  WriteDsp(0xE1);
  const std::uint8_t major = ReadDsp();
  soundPlayer.dspIsV4 = major >= 4;
  const std::uint8_t minor = ReadDsp();
  return std::to_string(major) + (minor < 10 ? ".0" : ".") + std::to_string(minor);
}

bool InitSoundCard(std::uint8_t basePortCode, std::uint8_t irq, std::uint8_t dma8,
                   std::uint8_t dma16) {
  StartSoundUnit();
  SoundPlayerState& s = soundPlayer;
  // This comes before the fields change: RemoveSoundHandler still needs the old vector number,
  // mask port and IRQ bit.
  if (s.handlerInstalled) RemoveSoundHandler();
  s.basePortCode = basePortCode, s.irq = irq, s.dma8 = dma8, s.dma16 = dma16;
  s.picMaskPort = irq > 7 ? kPicMaskSlave : kPicMaskMaster;
  s.irqBit = static_cast<std::uint8_t>(1u << (irq % 8));
  s.irqBitClear = static_cast<std::uint8_t>(~s.irqBit);
  DerivePorts(basePortCode);
  DspVersionText();
  SelectDma8();
  s.cardReady = ResetDsp();
  // IRQ 5 gives vector 0Dh, IRQ 10 gives 72h.
  s.vectorNumber = s.irqVector[irq % 16];
  InstallSoundHandler();
  return s.cardReady;
}

void ResetMixer() {
  WriteMixer(0x00, 0);
}

void SetVoiceVolume(std::int8_t left, std::int8_t right) {
  // Left fills the high four bits and right the low four, each 0..15: 12 and 10 give CAh.
  WriteMixer(0x04, static_cast<std::uint8_t>(16 * left + right));
}

void PauseSound() {
  WriteDsp(0xD0);
}
void ResumeSound() {
  WriteDsp(0xD4);
}

// The line stays masked while the vector changes, so the card cannot interrupt a half-finished
// installation. Call it only while no handler is installed, or savedVector would become
// SoundInterrupt itself and the old handler would be lost.
void InstallSoundHandler() {
  SoundPlayerState& s = soundPlayer;
  MaskIrq();
  s.savedVector = platform::GetInterruptVector(s.vectorNumber);
  platform::SetInterruptVector(s.vectorNumber, SoundInterrupt);
  platform::Out(s.picMaskPort, platform::In(s.picMaskPort) & s.irqBitClear);
  s.handlerInstalled = true;
}

void RemoveSoundHandler() {
  SoundPlayerState& s = soundPlayer;
  MaskIrq();
  platform::SetInterruptVector(s.vectorNumber, s.savedVector);
  s.handlerInstalled = false;
}

void SoundExit() {
  if (soundPlayer.soundPlaying) PauseSound();
  // The handler goes before the file closes, since it reads that file.
  if (soundPlayer.handlerInstalled) RemoveSoundHandler();
  CloseSoundFile();
}

}  // namespace korvant
