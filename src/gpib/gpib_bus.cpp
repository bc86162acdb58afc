// SPDX-License-Identifier: MIT
#include "gpib/gpib_bus.hpp"

#include "gpib/gpib_adapter.hpp"
#include "gpib/gpib_driver.hpp"
#include "gpib/vxi11_bus.hpp"

namespace acq {
namespace {

// Each kind of setting, and what opens its bus.
struct BusOpener {
  BusChoice::Kind kind;
  std::unique_ptr<GpibBus> (*open)(const BusChoice& setting, const ControllerTimes& times);
};

// Serial and TCP settings share one opener because OpenControllerBus opens its port from the
// setting itself.
constexpr BusOpener kOpeners[] = {
    {BusChoice::Kind::kDriver, &OpenDriverBus},
    {BusChoice::Kind::kSerial, &OpenControllerBus},
    {BusChoice::Kind::kTcp, &OpenControllerBus},
    {BusChoice::Kind::kVxi11, &OpenGatewayBus},
};

}  // namespace

std::unique_ptr<GpibBus> OpenBus(const BusChoice& setting, const ControllerTimes& times) {
  for (const BusOpener& opener : kOpeners) {
    if (opener.kind == setting.kind) {
      return opener.open(setting, times);
    }
  }
  // Reached only by a kind with no row in the table: it gets the driver library, so a new kind
  // needs its row above to open anything else.
  return OpenDriverBus(setting, times);
}

}  // namespace acq
