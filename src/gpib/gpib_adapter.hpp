#pragma once
// The driver's eight entry points and three status values, played by a
// Prologix-compatible controller on the port that the bus setting names.
// They are bound into the same references as the driver library's, so the
// conversation, the transfer and the failure report work unchanged.

#include "gpib/bus_setting.hpp"

namespace acq {

// Points the entry points and the status references at the adapter for `bus`.
void BindAdapter(const BusChoice& bus);
bool AdapterBound();

// Closes the adapter's port when one is open (without "++loc").
void CloseAdapterPort();

// How many "++read" commands the adapter sent since its last ibdev.
long AdapterReadCommands();

}  // namespace acq
