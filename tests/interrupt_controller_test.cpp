/*
 * Raises IRQs on an emulated PC and checks which vectors' handlers ran, in what order, and what
 * the two controllers still hold in service. The fixture puts a handler that only records its
 * number on all 256 vectors, so a delivered IRQ stays in service until the test itself writes the
 * end of interrupt. An IRQ that nothing holds back runs during the raise; one that had to wait
 * runs at a later poll, made here through KeyPressed. The last test does without the fixture and
 * checks the vector, PSP and InDOS services.
 */
#include "platform/machine/interrupt_controller.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <utility>
#include <vector>

#include "platform/machine/interrupts.h"
#include "platform/pc.h"
#include "platform/services.h"
#include "tests/support/test_pc.h"

namespace {

using platform::In;
using platform::Out;
using platform::ThePc;

std::vector<int> calls;  // the vectors whose handlers ran, in order

// A handler takes no argument, so the vector number is a template parameter and each vector gets a
// function of its own.
template <int Vector>
void Record() {
  calls.push_back(Vector);
}

template <std::size_t... Vectors>
void RecordAll(std::index_sequence<Vectors...>) {
  (platform::SetInterruptVector(Vectors, &Record<Vectors>), ...);
}

// IRQs 0 to 7 use the vectors from 0x08, IRQs 8 to 15 those from 0x70, and the bit is 1 shifted by
// the IRQ modulo 8. IRQ 10 gives vector 0x70 + 2 = 0x72 and bit 1 << 2 = 0x04.
struct Line {
  int irq;
  std::uint8_t vector;
  std::uint16_t maskPort, commandPort;
  std::uint8_t bit;
};
constexpr Line kLines[] = {
    {0, 0x08, 0x21, 0x20, 0x01},  {7, 0x0F, 0x21, 0x20, 0x80},  {8, 0x70, 0xA1, 0xA0, 0x01},
    {10, 0x72, 0xA1, 0xA0, 0x04}, {15, 0x77, 0xA1, 0xA0, 0x80},
};

// A fresh machine with a recording handler on every vector and every IRQ open.
class InterruptController : public ::testing::Test {
 protected:
  void SetUp() override {
    korvant_test::StartTestPc("wait 100000\nkey a");
    calls.clear();
    RecordAll(std::make_index_sequence<256>());
    Out(0x21, 0x00);
    Out(0xA1, 0x00);
  }
  static void Raise(int irq) { ThePc().pic.RaiseIrq(irq); }
  static void Poll() { platform::KeyPressed(); }
  // What the handler of `line` does at its end.
  static void EndInterrupt(const Line& line) {
    Out(line.commandPort, platform::InterruptController::kEndOfInterrupt);
    // An IRQ from 8 up came through the master's cascade line, so the master holds a bit for it
    // too.
    if (line.irq >= 8) Out(0x20, platform::InterruptController::kEndOfInterrupt);
  }
  static std::uint8_t InService(std::uint16_t commandPort) {
    // The command selects what the next read of the same port returns, so the write has to come
    // first.
    Out(commandPort, platform::InterruptController::kReadInService);
    return In(commandPort);
  }
};

TEST_F(InterruptController, EachIrqRunsTheHandlerOfItsVectorAtOnce) {
  for (const Line& line : kLines) {
    calls.clear();
    Raise(line.irq);
    EXPECT_EQ(calls, std::vector<int>{line.vector}) << "IRQ " << line.irq;
    EXPECT_EQ(InService(line.commandPort), line.bit) << "IRQ " << line.irq;
    EndInterrupt(line);
    EXPECT_EQ(InService(0x20), 0) << "IRQ " << line.irq;
  }
  calls.clear();
  Raise(2);
  EXPECT_EQ(calls, std::vector<int>{0x71}) << "a device on the cascade line is IRQ 9";
}

TEST_F(InterruptController, AMaskedIrqWaitsUntilAPollAfterItsMaskOpens) {
  for (const Line& line : kLines) {
    calls.clear();
    Out(line.maskPort, line.bit);
    EXPECT_EQ(In(line.maskPort), line.bit) << "the mask reads back";
    Raise(line.irq);
    Poll();
    EXPECT_TRUE(calls.empty()) << "IRQ " << line.irq << " is masked";
    Out(line.maskPort, 0);
    EXPECT_TRUE(calls.empty()) << "not in the middle of the program's own work";
    Poll();
    EXPECT_EQ(calls, std::vector<int>{line.vector}) << "IRQ " << line.irq;
    EndInterrupt(line);
  }
}

TEST_F(InterruptController, TheCascadeMaskHoldsTheWholeSlave) {
  // 0x04 is bit 2, the cascade line; the slave's own mask stays open.
  Out(0x21, 0x04);
  Raise(10);
  Poll();
  EXPECT_TRUE(calls.empty());
  Out(0x21, 0x00);
  Poll();
  EXPECT_EQ(calls, std::vector<int>{0x72});
}

TEST_F(InterruptController, AnIrqInServiceHoldsItselfAndLowerOnesUntilItsEnd) {
  const auto end = [] {
    Out(0x20, platform::InterruptController::kEndOfInterrupt);
    Poll();
  };
  Raise(7);
  Raise(7);
  Poll();
  EXPECT_EQ(calls, std::vector<int>{0x0F}) << "the second waits for the end of the first";
  Raise(3);
  EXPECT_EQ(calls, (std::vector<int>{0x0F, 0x0B})) << "a higher priority goes ahead";
  Raise(5);
  Poll();
  EXPECT_EQ(calls, (std::vector<int>{0x0F, 0x0B})) << "below IRQ 3, which is in service";
  // 0x80 for IRQ 7 plus 0x08 for IRQ 3 nested in it; IRQ 5 is only pending and has no bit here.
  EXPECT_EQ(InService(0x20), 0x88);
  // The command names no IRQ and ends the one of highest priority in service, so the three ends
  // fall to IRQ 3, 5 and 7, and the last lets the waiting second IRQ 7 run.
  end();
  EXPECT_EQ(calls, (std::vector<int>{0x0F, 0x0B, 0x0D})) << "the end was IRQ 3's";
  end();
  EXPECT_EQ(InService(0x20), 0x80);
  EXPECT_EQ(calls.size(), 3u) << "IRQ 7 is still in service";
  end();
  EXPECT_EQ(calls, (std::vector<int>{0x0F, 0x0B, 0x0D, 0x0F}));
}

TEST_F(InterruptController, ASlaveIrqEndsOnlyWhenBothControllersAreTold) {
  Raise(10);
  Raise(10);
  Out(0xA0, platform::InterruptController::kEndOfInterrupt);
  Poll();
  EXPECT_EQ(calls, std::vector<int>{0x72}) << "the master still has its cascade in service";
  EXPECT_EQ(InService(0x20), 0x04);
  Out(0x20, platform::InterruptController::kEndOfInterrupt);
  Poll();
  EXPECT_EQ(calls, (std::vector<int>{0x72, 0x72}));
}

TEST_F(InterruptController, AVectorWithoutHandlerEndsItsInterruptItself) {
  // One line of each controller: IRQ 7 on the master and IRQ 10 on the slave.
  for (const Line& line : {kLines[1], kLines[3]}) {
    calls.clear();
    const platform::InterruptHandler recorder = platform::GetInterruptVector(line.vector);
    platform::SetInterruptVector(line.vector, nullptr);
    Raise(line.irq);
    EXPECT_EQ(InService(line.commandPort), 0) << "IRQ " << line.irq;
    EXPECT_EQ(InService(0x20), 0) << "IRQ " << line.irq;
    platform::SetInterruptVector(line.vector, recorder);
    // Had the first raise left a bit in service, this one would be held and nothing recorded.
    Raise(line.irq);
    EXPECT_EQ(calls, std::vector<int>{line.vector}) << "IRQ " << line.irq;
    EndInterrupt(line);
  }
}

TEST(InterruptServices, VectorsInDosAndPspAreThoseOfThePc) {
  korvant_test::StartTestPc();
  EXPECT_EQ(platform::GetInterruptVector(0x72), nullptr);
  platform::SetInterruptVector(0x72, &Record<0x72>);
  EXPECT_EQ(platform::GetInterruptVector(0x72), &Record<0x72>);
  EXPECT_EQ(platform::CurrentPsp(), platform::Pc::kProgramPsp);
  platform::SetCurrentPsp(0x1234);
  EXPECT_EQ(platform::CurrentPsp(), 0x1234);
  *platform::InDosFlag() = 1;
  platform::KeyPressed();
  EXPECT_EQ(*platform::InDosFlag(), 0) << "DOS is never busy between polls";
}

}  // namespace
