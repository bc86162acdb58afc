// SPDX-License-Identifier: MIT
#pragma once
// The bus through a VXI-11 LAN-GPIB gateway (vxi11:HOST[:DEVICE]): the
// driver's calls played as calls to the gateway's core channel, with the
// driver's status words, error codes and counts.

#include <cstdint>
#include <memory>
#include <string>

#include "gpib/bus_setting.hpp"
#include "gpib/gpib_bus.hpp"

namespace acq {

// Where the gateway's portmapper listens: TCP port 111, unless
// ACQ3091_VXI11_PORTMAPPER names another (a simulated gateway run by a user
// who may not listen on 111).
inline constexpr const char* kPortmapperVariable = "ACQ3091_VXI11_PORTMAPPER";
int GatewayPortmapperPort();

// The gateway's name for the instrument: the setting's DEVICE, else
// gpib0,ADDRESS (gpib0,ADDRESS,SECONDARY with a secondary address, given to
// the driver as 96 to 126 and to the gateway as 0 to 30).
std::string GatewayDeviceName(const BusChoice& setting, int primary, int secondary);

// The driver's status word, error code and count for a gateway's error
// code (Device_ErrorCode), `bytes` moved before it.
struct GatewayStatus {
  std::int32_t status;
  std::int32_t error;
  std::int32_t count;
};
GatewayStatus StatusOfGatewayError(std::int32_t gateway_error, std::int32_t bytes);

std::unique_ptr<GpibBus> OpenGatewayBus(const BusChoice& setting, const ControllerTimes& times);

// The calls made to the gateway (the portmapper's included) since the last
// ibdev, and the device_read calls among them; 0 for a bus of another kind.
long GatewayCalls(const GpibBus& bus);
long GatewayReadCalls(const GpibBus& bus);
// The waits for the gateway since the last ibdev: the writes of calls, each
// followed by a wait for their replies (calls sent together, one wait).
long GatewaySends(const GpibBus& bus);

}  // namespace acq
