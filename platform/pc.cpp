/*
 * Builds the PC from its configuration and runs it poll by poll. Service starts a poll: it brings
 * the devices up to the present, queues the script events that are due and releases queued input
 * to Deliver, which hands it to the keyboard or the mouse and records it. EndPoll closes the poll
 * and lets the host idle unless input was delivered since the last one. `thePc` owns the one Pc
 * while `pc_detail::running` is the pointer that ThePc reads, so StartPc and StopPc change both
 * together.
 */
#include "platform/pc.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <stdexcept>

#include "platform/machine/halt.h"
#include "platform/scripting/image_files.h"
#include "platform/services.h"

namespace platform {
namespace {

std::unique_ptr<Pc> thePc;

SoundCard::Settings CardSettings(const PcConfig& config) {
  return {config.soundBase, config.soundIrq, config.soundDma8, config.soundDma16,
          config.dspVersion};
}

}  // namespace

// The card takes references to `dma`, `pic` and `audio`, which the class declares before it and
// which are therefore built first; keep that order.
Pc::Pc(PcConfig pcConfig, std::unique_ptr<Host> pcHost)
    : config(std::move(pcConfig)),
      host(std::move(pcHost)),
      soundCard(CardSettings(config), dma, pic, audio, [this] { return CardTime(); }) {
  ports.Map(Vga::kDacWriteIndex, Vga::kDacData, &vga);
  pic.MapPorts(ports);
  dma.MapPorts(ports);
  if (config.sound) soundCard.MapPorts(ports);
  if (AudioSink* device = host->AudioDevice()) audio.AddSink(device);
  std::string error;
  if (!config.audioOut.empty() && !audio.OpenFile(config.audioOut, error)) {
    throw std::runtime_error(error);
  }
  mouse.SetInstalled(config.mouse);
  StartDos(dos, config.drives, config.dataDir, config.hostFiles);
}

// The output ends at the card's present: headless, the file lasts as long as the run.
Pc::~Pc() {
  audio.Finish(CardTime());
}

void Pc::Queue(const ScriptEvent& event) {
  // Shots and dumps are taken at once, ahead of input still waiting in the queue.
  if (event.kind == ScriptEvent::Kind::Shot || event.kind == ScriptEvent::Kind::Dump) {
    return Deliver(event);
  }
  input.Add(event);
}

void Pc::Deliver(const ScriptEvent& event) {
  using Kind = ScriptEvent::Kind;
  switch (event.kind) {
    case Kind::Key:
      keyboard.Push({event.ascii, event.scan});
      break;
    case Kind::Move:
      mouse.MoveTo(event.x, event.y);
      break;
    case Kind::Press:
      mouse.SetButton(event.button, true);
      break;
    case Kind::Release:
      mouse.SetButton(event.button, false);
      break;
    case Kind::Shot:
    case Kind::Dump:
      TakeShot(event);
      return;
  }
  // Shots have returned above, so they neither count as input for EndPoll nor enter the recording.
  ++inputSerial_;
  lastInputTime_ = host->Now();
  if (recorder.IsOpen()) {
    ScriptEvent stamped = event;
    // The recording holds the time the devices got the event, not the time it was queued for.
    stamped.time = host->Now();
    recorder.Record(stamped);
  }
}

void Pc::Service() {
  recovery.EndOnSignal();
  host->PumpEvents();
  ServiceDevices();
  const std::uint64_t now = host->Now();
  // The first event not yet due stops the loop, so the script must be in order of time.
  while (nextEvent_ < config.script.size() && config.script[nextEvent_].time <= now) {
    Queue(config.script[nextEvent_++]);
    lastInputTime_ = now;
  }
  const std::optional<MouseReadings> readings =
      mouse.Installed() ? std::optional(mouse.Readings()) : std::nullopt;
  input.Release(now, host->ProgramTime(), readings, [this](const ScriptEvent& event) {
    // A key refused because the buffer is full is neither pushed nor recorded.
    if (event.kind == ScriptEvent::Kind::Key && keyboard.Full()) return false;
    Deliver(event);
    return true;
  });
  // With the default 5000 ms, a script whose last input came at 2000 ends the run at 7000 with
  // exit status 3.
  if (config.headless && nextEvent_ == config.script.size() &&
      now - lastInputTime_ >= config.idleExitMs) {
    std::fputs("script ended\n", stderr);
    Halt(3);
  }
}

void Pc::ServiceDevices() {
  pic.DeliverPending();
  soundCard.Advance(CardTime());
  audio.Flush();
  inDos = 0;  // DOS is never busy while the program runs
}

std::uint64_t Pc::CardTime() const {
  // An audio device at 1200 ms with a lead of 50 puts the card at 1250, whatever the host's clock
  // says.
  return audio.DeviceMs().value_or(host->Now()) + audio.LeadMs();
}

std::optional<std::uint64_t> Pc::NextDeviceEventMs() const {
  return soundCard.BlockEndMs();
}

void Pc::EndPoll() {
  if (seenSerial_ == inputSerial_) host->Idle();
  seenSerial_ = inputSerial_;
}

std::vector<std::uint8_t> Pc::ScreenRgb() const {
  std::vector<std::uint8_t> rgb(static_cast<std::size_t>(vga.Width()) * vga.Height() * 3, 0);
  vga.ToRgb(vga.Pixels(), rgb);
  return rgb;
}

std::vector<std::uint8_t> Pc::PixelsWithCursor(bool textCursorLit) const {
  std::vector<std::uint8_t> pixels;
  PixelsWithCursor(pixels, textCursorLit);
  return pixels;
}

void Pc::PixelsWithCursor(std::vector<std::uint8_t>& pixels, bool textCursorLit) const {
  pixels.assign(vga.Pixels().begin(), vga.Pixels().end());
  if (vga.Mode() == VideoMode::Text && textCursorLit) vga.Text().DrawCursor(pixels);
  // The cursor may use all eight bits of a pixel in the 256-colour mode, but only the low four in
  // the others.
  const std::uint8_t allBits = vga.Mode() == VideoMode::Linear256 ? 0xFF : 0x0F;
  mouse.DrawCursor(pixels, vga.Width(), vga.Height(), allBits);
}

void Pc::TakeShot(const ScriptEvent& event) const {
  const std::filesystem::path folder = config.shotsDir;
  std::error_code made;
  std::filesystem::create_directories(folder, made);  // a missing folder is made on first use
  std::string error;
  bool written = false;
  if (event.kind == ScriptEvent::Kind::Shot) {
    written = WritePng((folder / (event.name + ".png")).string(), vga.Width(), vga.Height(),
                       ScreenRgb(), error);
  } else {
    written = WritePgm((folder / (event.name + ".pgm")).string(), vga.Width(), vga.Height(),
                       vga.Pixels(), error);
  }
  if (!written) std::fprintf(stderr, "%s\n", error.c_str());
}

void pc_detail::NotStarted() {
  throw std::logic_error("the PC has not been started");
}

void StartPc(PcConfig config, std::unique_ptr<Host> host) {
  // The old Pc goes first, which finishes its audio. If the new one throws while it is built, none
  // is running.
  StopPc();
  thePc = std::make_unique<Pc>(std::move(config), std::move(host));
  pc_detail::running = thePc.get();
}

void StartHeadlessPc(const PcConfig& config) {
  PcConfig headless = config;
  headless.headless = true;
  headless.captureConsole = true;
  StartPc(std::move(headless));
}

void StopPc() {
  // Cleared before the Pc is destroyed, so ThePc throws rather than giving out a half-destroyed
  // one.
  pc_detail::running = nullptr;
  thePc.reset();
}

}  // namespace platform
