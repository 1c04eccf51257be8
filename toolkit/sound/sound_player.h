// The sound player: streams a sound file to the sound card through two half-buffers
// from the card's interrupt, while the program goes on and watches `soundPlaying`.
//
// The card is reached only through its ports, the DMA and interrupt controllers, the
// interrupt vector table and DOS files; every wait for the card is bounded, so a
// missing card makes InitSoundCard answer false instead of hanging.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/dos/dos_files.h"
#include "platform/machine/interrupts.h"
#include "toolkit/sound/rpd_header.h"

namespace korvant {

// A segment and an offset in the first megabyte.
struct FarPtr {
  std::uint16_t segment = 0, offset = 0;
};

// The card's ports, derived from its base-port code.
struct DspPorts {
  std::uint16_t reset = 0, readData = 0, writeData = 0, readStatus = 0, ack16 = 0;
  std::uint16_t mixerAddress = 0, mixerData = 0;
};

// The DMA channel's registers and the values written to them.
struct DmaRegisters {
  std::uint16_t maskPort = 0, clearFlipFlopPort = 0, modePort = 0, addressPort = 0, countPort = 0,
                pagePort = 0;
  std::uint8_t unmaskValue = 0, maskValue = 0, modeValue = 0;
};

struct SoundPlayerState {
  static constexpr std::uint16_t kBufferSize = 16384;  // both halves together
  static constexpr std::uint16_t kHalfSize = kBufferSize / 2;
  static constexpr std::uint16_t kHeaderSize = rpd::kHeaderSize;
  static constexpr std::uint16_t kSkippedBytes = 6;       // a half plays from this offset
  static constexpr std::uint8_t kHighSpeedOutput = 0x91;  // the DSP's high-speed command

  bool handlerInstalled = false;
  bool dspIsV4 = false;
  std::uint8_t volumeLevel = 0;  // ApplyVolume's treatment of every chunk read
  std::array<std::uint8_t, 16> irqVector = {0x08, 0x09, 0x0A, 0x0B, 0x0C, 0x0D, 0x0E, 0x0F,
                                            0x70, 0x71, 0x72, 0x73, 0x74, 0x75, 0x76, 0x77};

  // Playback.
  std::uint16_t sampleRate = 0;
  std::uint8_t playCommand = 0;
  std::uint8_t stereo = 0;
  std::array<FarPtr, 2> buffers{};             // halves 1 and 2
  std::array<std::uint16_t, 2> halfLengths{};  // bytes of sound data in each half
  std::uint8_t currentHalf = 1;
  bool soundPlaying = false;

  // The card and the registers derived from it.
  std::uint8_t basePortCode = 0, dma8 = 0, irq = 0, dma16 = 0;
  DspPorts ports;
  bool sixteenBit = false;
  std::uint8_t* inDosFlag = nullptr;
  DmaRegisters dma;
  std::uint16_t ownPsp = 0, savedPsp = 0;
  std::uint8_t vectorNumber = 0;
  platform::InterruptHandler savedVector = nullptr;
  std::uint16_t picMaskPort = 0;
  std::uint8_t irqBit = 0, irqBitClear = 0;
  bool unitStarted = false;  // buffers taken, PSP and InDOS address known
  bool cardReady = false;    // the DSP answered the last reset

  // Transfer.
  std::uint32_t blockStart = 0;  // linear address of the next byte to transfer
  std::uint32_t pageEnd = 0;     // last byte of the 64 KB page that holds blockStart
  std::uint16_t blockCount = 0;  // bytes in the running DMA block, minus 1
  std::int32_t blockRemaining = 0;
  std::uint32_t blockEnd = 0;
  platform::DosFile soundFile;
  std::int32_t bytesLeft = 0;  // bytes of the file not yet read
  bool streaming = false;
  bool lastChunk = false;  // the half not playing holds the file's last data
};

extern SoundPlayerState soundPlayer;

// Back to the state of a program that has not used the sound unit (closes an open
// sound file). For a fresh PC: the vectors and memory of an earlier one are gone.
void ResetSoundPlayer();

bool InitSoundCard(std::uint8_t basePortCode, std::uint8_t irq, std::uint8_t dma8,
                   std::uint8_t dma16);
// "3.02", "4.13": the minor always two digits. Sets dspIsV4.
std::string DspVersionText();
void ResetMixer();
void SetVoiceVolume(std::int8_t left, std::int8_t right);
// Starts a playback and returns at once. A file that cannot be played on this card
// (unreadable, shorter than its header, 16-bit without a 16-bit channel and a DSP of
// version 4) is skipped and nothing plays.
void PlaySoundFile(std::string_view name);
void PauseSound();
void ResumeSound();
void SoundExit();

// Card input and output; each wait for the card gives up after a while.
void WriteDsp(std::uint8_t value);
std::uint8_t ReadDsp();
void SpeakerOn();
void SpeakerOff();
void WriteMixer(std::uint8_t reg, std::uint8_t value);
void MixerStereo();
void MixerMono();
void InstallSoundHandler();
void RemoveSoundHandler();

// The transfer (dma_setup.cpp).
void SelectDma8();
void SelectDma16();
std::uint32_t LinearAddress(FarPtr pointer);
void SetUpHalf(int half);
// Sends the next DMA block of the current half and its DSP command; false when the
// half has nothing left to send.
bool StartBlock();

// The file side and the interrupt (sound_stream.cpp). PlayOtherHalf and RefillNextHalf
// answer whether a block was started.
bool PlayOtherHalf();
bool RefillNextHalf();
void SoundInterrupt();
void ApplyVolume(std::uint8_t* buffer, std::uint16_t count);
void CloseSoundFile();

// Keeps the program's pending file error aside while the player uses the file layer,
// and drops the player's own: a sound never changes what IOResult tells the program.
class IoErrorAside {
 public:
  IoErrorAside();
  ~IoErrorAside();
  IoErrorAside(const IoErrorAside&) = delete;
  IoErrorAside& operator=(const IoErrorAside&) = delete;

 private:
  int pending_;
};

}  // namespace korvant
