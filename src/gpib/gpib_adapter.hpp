// SPDX-License-Identifier: MIT
#pragma once
// The bus over a Prologix-compatible controller on the port that the bus
// setting names: the driver's calls played in the controller's "++"
// language, with the driver's status words, error codes and counts.

#include <memory>

#include "gpib/bus_setting.hpp"
#include "gpib/gpib_bus.hpp"

namespace acq {

std::unique_ptr<GpibBus> OpenControllerBus(const BusChoice& setting, const ControllerTimes& times);

// How many "++read" commands a controller's bus sent since its last ibdev;
// 0 for a bus of another kind.
long ControllerReadCommands(const GpibBus& bus);

}  // namespace acq
