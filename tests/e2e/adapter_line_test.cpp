// SPDX-License-Identifier: MIT
// What a controller's line does that a driver library does not: bytes that
// come split anywhere, a slow controller, an AR488 that restarts when its
// port is opened, a controller that goes away before the handshake. The
// file must be the one the driver library gives, from one "++read" a channel.

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "acquisition/channel_protocol.hpp"
#include "common/errors.hpp"
#include "e2e/transfer_fixture.hpp"
#include "gpib/bus_setting.hpp"
#include "gpib/gpib_adapter.hpp"
#include "gpib/gpib_bus.hpp"
#include "support/bus_under_test.hpp"
#include "support/short_times.hpp"

namespace acq::test {
namespace {

struct LineRow {
  std::string name;
  Bus bus;
  std::vector<std::string> faults;  // the simulated controller's options
};

class AdapterLine : public TransferTest, public ::testing::WithParamInterface<LineRow> {};

TEST_P(AdapterLine, GivesTheDriversFileFromOneReadAChannel) {
  window.two_channels = true;
  window.raw = true;
  ASSERT_EQ(Run(), TransferOutcome::kCompleted) << Describe(Boxes());
  const std::string through_driver = FileBytes();

  bus = GetParam().bus;
  controller_faults = GetParam().faults;
  long read_commands = -1;
  times.bus_ending = [&](const GpibBus& ending) { read_commands = ControllerReadCommands(ending); };
  ASSERT_EQ(Run(), TransferOutcome::kCompleted) << Describe(Boxes());
  EXPECT_TRUE(Boxes().empty()) << Describe(Boxes());
  EXPECT_TRUE(FileBytes() == through_driver) << "the files differ";
  EXPECT_EQ(read_commands, 2);
}

INSTANTIATE_TEST_SUITE_P(
    Rows, AdapterLine,
    ::testing::Values(
        // A boundary between two reads of the program after every byte, or
        // every third or seventh: within and across the header, the samples,
        // the gap and the records.
        LineRow{"ByteByByteTcp", Bus::kPrologixTcp, {"--chunk", "1", "--chunk-pause-us", "20"}},
        LineRow{"ByteByByteSerial", Bus::kAr488Serial, {"--chunk", "1", "--chunk-pause-us", "20"}},
        LineRow{"InThrees", Bus::kPrologixTcp, {"--chunk", "3", "--chunk-pause-us", "50"}},
        LineRow{"InSevens", Bus::kAr488Serial, {"--chunk", "7", "--chunk-pause-us", "50"}},
        // A tenth of a second for every line it is sent.
        LineRow{"SlowController", Bus::kPrologixTcp, {"--delay-ms", "100"}},
        // The bytes at the pace of a 115200-baud line.
        LineRow{"At115200Baud", Bus::kAr488Serial, {"--baud", "115200"}},
        // Deaf for 2.5 s after the port opens: ++ver is asked again.
        LineRow{"Ar488RestartsWhenOpened", Bus::kAr488Serial, {"--boot-ms", "2500"}}),
    [](const auto& info) { return info.param.name; });

// Over a controller the handshake write fails only when the line does (the
// controller cannot tell whether the instrument took the byte). A slow
// controller that hangs up once set up: every "S" then fails at once, and the
// handshake gives up at its bound.
class AdapterHandshake : public ::testing::TestWithParam<Bus> {};

TEST_P(AdapterHandshake, GivesUpAtItsBoundWhenTheControllerHasGone) {
  RecordingShell shell;
  SimScenario scenario;
  SimulatedController controller(GetParam(), {"--delay-ms", "50", "--hang-up-after-setup"});
  const std::unique_ptr<GpibBus> bus = OpenBus(*ParseBusChoice(controller.Setting()));
  Instrument instrument{*bus, 0, ShortTimes().handshake_limit, {}};
  OpenInstrument(instrument);
  controller.Stop();  // it has hung up

  CommandBuffer buffer{};
  const auto start = std::chrono::steady_clock::now();
  try {
    SendHandshake(instrument, buffer);
    ADD_FAILURE() << "the handshake went through a line that is gone";
  } catch (const TransferError& error) {
    EXPECT_EQ(error.Message(), "L'oscilloscope ne répond pas");
  }
  EXPECT_GE(std::chrono::steady_clock::now() - start, instrument.handshake_limit);
  CloseInstrument(instrument);
  EXPECT_TRUE(shell.boxes.empty()) << Describe(shell.boxes);
}

INSTANTIATE_TEST_SUITE_P(Buses, AdapterHandshake, ::testing::ValuesIn(AdapterBuses()),
                         [](const auto& info) { return BusName(info.param); });

}  // namespace
}  // namespace acq::test
