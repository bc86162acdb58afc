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
#endif

}  // namespace
}  // namespace acq::test
