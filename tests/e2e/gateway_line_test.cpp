// SPDX-License-Identifier: MIT
// What a VXI-11 gateway's replies may do that a driver library's calls do
// not: come in many record fragments, bring a channel in short reads, leave
// out the padding of their data, take their time. The file must be the one
// the driver library gives, with as few device_read calls as the gateway
// allows, and as few waits for replies: calls that go out together (the
// header's device_read with the "T", the three closing calls) wait once.

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <vector>

#include "e2e/transfer_fixture.hpp"
#include "gpib/bus_setting.hpp"
#include "gpib/gpib_bus.hpp"
#include "gpib/vxi11_bus.hpp"
#include "support/bus_under_test.hpp"

namespace acq::test {
namespace {

#if !defined(_WIN32)
struct GatewayRow {
  std::string name;
  std::vector<std::string> faults;  // the simulated gateway's options
  long device_reads;                // for two channels
  long waits;                       // writes of calls then waited on, the portmapper's included
};

class GatewayLine : public TransferTest, public ::testing::WithParamInterface<GatewayRow> {};

TEST_P(GatewayLine, GivesTheDriversFile) {
  window.two_channels = true;
  window.raw = true;
  ASSERT_EQ(Run(), TransferOutcome::kCompleted) << Describe(Boxes());
  const std::string through_driver = FileBytes();

  bus = Bus::kVxi11;
  controller_faults = GetParam().faults;
  long device_reads = -1;
  long calls = -1;
  long waits = -1;
  times.bus_ending = [&](const GpibBus& ending) {
    device_reads = GatewayReadCalls(ending);
    calls = GatewayCalls(ending);
    waits = GatewaySends(ending);
  };
  ASSERT_EQ(Run(), TransferOutcome::kCompleted) << Describe(Boxes());
  EXPECT_TRUE(Boxes().empty()) << Describe(Boxes());
  EXPECT_TRUE(FileBytes() == through_driver) << "the files differ";
  EXPECT_EQ(device_reads, GetParam().device_reads);
  // GETPORT, create_link, device_clear, "S", two "T", the reads, device_clear,
  // device_local, destroy_link.
  EXPECT_EQ(calls, 9 + GetParam().device_reads);
  EXPECT_EQ(waits, GetParam().waits);
}

// A channel is 20049 bytes: 7 + 4000 × 5 + 2 + 8 × 5.
INSTANTIATE_TEST_SUITE_P(
    Rows, GatewayLine,
    ::testing::Values(GatewayRow{"OneReadAChannel", {}, 2, 7},
                      GatewayRow{"FragmentsOfThirteenBytes", {"--fragment", "13"}, 2, 7},
                      GatewayRow{"ShortReads", {"--read-chunk", "4001"}, 2 * 6, 7 + 2 * 5},
                      GatewayRow{"PaddingLeftOut", {"--bad-padding", "--read-chunk", "4001"}, 2 * 6,
                                 7 + 2 * 5},
                      GatewayRow{"SlowGateway", {"--round-trip-us", "20000"}, 2, 7}),
    [](const auto& info) { return info.param.name; });

// A write longer than the link's maxRecvSize (1024 for the simulated
// gateway) goes in pieces, END with the last one only; ibdev's EOT flag off,
// with none. The count is the whole write's.
TEST(GatewayWrite, LongWriteInPiecesOfTheLinksSizeEndWithTheLast) {
  for (const int eot : {1, 0}) {
    const SimScenario scenario;
    SimulatedController gateway(Bus::kVxi11);
    const auto bus = OpenBus(*ParseBusChoice(gateway.Setting()));
    const int ud = bus->Ibdev(0, 14, 0, 13, eot, 0);
    ASSERT_EQ(ud, 1) << bus->Status().error << " " << bus->Status().count;
    const std::string bytes(2500, 'x');
    EXPECT_EQ(bus->Ibwrt(ud, bytes.data(), bytes.size()), 0x0100);
    EXPECT_EQ(bus->Status().count, 2500);
    bus->Ibonl(ud, 0);
    gateway.Stop();

    std::vector<std::string> writes;
    for (const LoggedCall& call : scenario.Calls()) {
      if (call.name != "device_write") continue;
      writes.push_back(std::to_string(call.Field("bytes").size() / 2) +
                       (call.Field("end") == "1" ? " end" : ""));
    }
    EXPECT_EQ(writes, (std::vector<std::string>{"1024", "1024", eot ? "452 end" : "452"}))
        << "eot " << eot;
  }
}

// The gateway's combined calls against the same calls one after the other
// (the bus interface's own WriteThenRead and ClearThenOffline): the same
// statuses, bytes and calls reach the gateway, whatever the gateway does.
struct CombinedRow {
  std::string name;
  std::vector<std::string> faults;
  std::string scenario;
};

struct CombinedRun {
  std::vector<BusStatus> statuses;  // after "S", the header's read, a 5-byte read, the closing
  std::string header;
  std::vector<std::string> gateway_calls;  // each logged line's name and fields
};

CombinedRun RunThroughGateway(const CombinedRow& row, bool combined) {
  const SimScenario scenario(row.scenario);
  SimulatedController gateway(Bus::kVxi11, row.faults);
  ControllerTimes times;
  times.call_limit = std::chrono::milliseconds(400);
  const auto bus = OpenBus(*ParseBusChoice(gateway.Setting()), times);
  CombinedRun run;
  const int ud = bus->Ibdev(0, 14, 0, 13, 1, 0);
  EXPECT_EQ(ud, 1) << bus->Status().error << " " << bus->Status().count;
  bus->Ibclr(ud);
  bus->Ibwrt(ud, "S", 1);
  run.statuses.push_back(bus->Status());
  char buffer[8] = "T";
  if (combined) {
    bus->WriteThenRead(ud, buffer, 1, buffer, 7);
  } else {
    bus->GpibBus::WriteThenRead(ud, buffer, 1, buffer, 7);
  }
  run.statuses.push_back(bus->Status());
  if ((bus->Status().status & ERR) == 0) {
    run.header.assign(buffer, static_cast<std::size_t>(std::clamp(bus->Status().count, 0, 7)));
  }
  bus->Ibrd(ud, buffer, 5);
  run.statuses.push_back(bus->Status());
  if (combined) {
    bus->ClearThenOffline(ud);
  } else {
    bus->GpibBus::ClearThenOffline(ud);
  }
  run.statuses.push_back(bus->Status());
  gateway.Stop();
  for (const LoggedCall& call : scenario.Calls()) {
    std::string line = call.name;
    for (const auto& [key, value] : call.fields) line += " " + key + "=" + value;
    run.gateway_calls.push_back(line);
  }
  return run;
}

class GatewayCombinedCalls : public ::testing::TestWithParam<CombinedRow> {};

TEST_P(GatewayCombinedCalls, EndAsTheCallsOneAfterTheOther) {
  const CombinedRun alone = RunThroughGateway(GetParam(), false);
  const CombinedRun together = RunThroughGateway(GetParam(), true);
  ASSERT_EQ(alone.statuses.size(), together.statuses.size());
  for (std::size_t i = 0; i < alone.statuses.size(); ++i) {
    EXPECT_EQ(together.statuses[i].status, alone.statuses[i].status) << "step " << i;
    EXPECT_EQ(together.statuses[i].error, alone.statuses[i].error) << "step " << i;
    EXPECT_EQ(together.statuses[i].count, alone.statuses[i].count) << "step " << i;
  }
  EXPECT_EQ(together.header, alone.header);
  EXPECT_EQ(together.gateway_calls, alone.gateway_calls);
}

INSTANTIATE_TEST_SUITE_P(
    Rows, GatewayCombinedCalls,
    ::testing::Values(CombinedRow{"Plain", {}, ""},
                      CombinedRow{"Fragments", {"--fragment", "3"}, ""},
                      CombinedRow{"ShortReads", {"--read-chunk", "4"}, ""},
                      CombinedRow{"AbortInTheHeader", {"--abort-after", "3"}, ""},
                      CombinedRow{"DroppedInTheHeader", {"--drop-after", "0"}, ""},
                      CombinedRow{"SilentAfterTheHeader", {}, "read_error=1:1"},
                      CombinedRow{"ShortHeader", {}, "header.1=4E33"}),
    [](const auto& info) { return info.param.name; });
#endif

}  // namespace
}  // namespace acq::test
