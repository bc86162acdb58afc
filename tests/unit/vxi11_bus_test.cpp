// SPDX-License-Identifier: MIT
// What the gateway's bus makes of the setting and of the gateway's errors:
// the device name it asks for, and the driver's status for each error code.

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "gpib/vxi11_bus.hpp"

#if defined(_WIN32)
#include "windows/posix_compat.hpp"  // setenv, unsetenv
#endif

namespace acq {
namespace {

TEST(GatewayDevice, SettingsNameElseBoardZeroAtTheInstrumentsAddress) {
  BusChoice setting = *ParseBusChoice("vxi11:192.168.1.60");
  EXPECT_EQ(GatewayDeviceName(setting, 14, 0), "gpib0,14");
  EXPECT_EQ(GatewayDeviceName(setting, 7, 0), "gpib0,7");
  // Secondary addresses go to the driver as 96..126, to the gateway as 0..30.
  EXPECT_EQ(GatewayDeviceName(setting, 14, 0x60), "gpib0,14,0");
  EXPECT_EQ(GatewayDeviceName(setting, 14, 0x7E), "gpib0,14,30");
  setting = *ParseBusChoice("vxi11:[fe80::5]:hpib,7");
  EXPECT_EQ(GatewayDeviceName(setting, 14, 0), "hpib,7");
}

TEST(GatewayDevice, PortmapperPortIs111UnlessTheVariableNamesAnother) {
  unsetenv(kPortmapperVariable);
  EXPECT_EQ(GatewayPortmapperPort(), 111);
  for (const auto& [text, port] : {std::pair<const char*, int>{"1111", 1111}, {"", 111},
                                   {"0", 111}, {"65536", 111}, {"12a", 111}, {"-5", 111},
                                   {"99999999999999999999", 111}, {"65535", 65535}}) {
    setenv(kPortmapperVariable, text, 1);
    EXPECT_EQ(GatewayPortmapperPort(), port) << text;
  }
  unsetenv(kPortmapperVariable);
}

TEST(GatewayStatusTable, EachErrorCodeAsTheDriverWouldSayIt) {
  struct Row {
    std::int32_t gateway;
    std::int32_t status;
    std::int32_t error;
    std::int32_t count;
  };
  // 0x8000 ERR, 0x4000 TMO, 0x0100 CMPL; EDVR 0, ENOL 2, EARG 4, EABO 6, ECAP 11.
  const Row rows[] = {{15, 0xC100, 6, 3}, {23, 0x8100, 6, 3}, {3, 0x8000, 2, 3},
                      {21, 0x8000, 2, 3}, {1, 0x8000, 4, 3},  {5, 0x8000, 4, 3},
                      {8, 0x8000, 11, 3}, {4, 0x8000, 0, 4},  {11, 0x8000, 0, 11},
                      {17, 0x8000, 0, 17}, {9, 0x8000, 0, 9}, {29, 0x8000, 0, 29}};
  for (const Row& row : rows) {
    const GatewayStatus status = StatusOfGatewayError(row.gateway, 3);
    EXPECT_EQ(status.status, row.status) << row.gateway;
    EXPECT_EQ(status.error, row.error) << row.gateway;
    EXPECT_EQ(status.count, row.count) << row.gateway;
  }
}

}  // namespace
}  // namespace acq
