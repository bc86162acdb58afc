#pragma once
// The report of a failed driver call: four error boxes, the device taken
// offline, the library released and the program stopped.

#include <array>
#include <cstdint>
#include <string>

#include "gpib/gpib_bus.hpp"

namespace acq {

// The four box texts for a label and the driver's status.
std::array<std::string, 4> GpibFailureTexts(const std::string& label, std::int32_t status,
                                            std::int32_t error, std::int32_t count);

// Reports the bus's present status under `label` ("1-ibdev error",
// "2-ibrd error") and stops the program. Never returns: throws the
// FatalReport of the four boxes, then ibonl on `device` and the bus's
// release, which the transfer command (once its file is closed) shows and
// carries out while it still holds the bus.
[[noreturn]] void GpibFailure(GpibBus& bus, int device, const std::string& label);

}  // namespace acq
