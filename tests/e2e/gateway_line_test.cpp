// SPDX-License-Identifier: MIT
// What a VXI-11 gateway's replies may do that a driver library's calls do
// not: come in many record fragments, bring a channel in short reads, leave
// out the padding of their data, take their time. The file must be the one
// the driver library gives, with as few device_read calls as the gateway
// allows.

#include <gtest/gtest.h>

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
  times.bus_ending = [&](const GpibBus& ending) { device_reads = GatewayReadCalls(ending); };
  ASSERT_EQ(Run(), TransferOutcome::kCompleted) << Describe(Boxes());
  EXPECT_TRUE(Boxes().empty()) << Describe(Boxes());
  EXPECT_TRUE(FileBytes() == through_driver) << "the files differ";
  EXPECT_EQ(device_reads, GetParam().device_reads);
}

// A channel is 20049 bytes: 7 + 4000 × 5 + 2 + 8 × 5.
INSTANTIATE_TEST_SUITE_P(
    Rows, GatewayLine,
    ::testing::Values(GatewayRow{"OneReadAChannel", {}, 2},
                      GatewayRow{"FragmentsOfThirteenBytes", {"--fragment", "13"}, 2},
                      GatewayRow{"ShortReads", {"--read-chunk", "4001"}, 2 * 6},
                      GatewayRow{"PaddingLeftOut", {"--bad-padding", "--read-chunk", "4001"}, 2 * 6},
                      GatewayRow{"SlowGateway", {"--round-trip-us", "20000"}, 2}),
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
#endif

}  // namespace
}  // namespace acq::test
