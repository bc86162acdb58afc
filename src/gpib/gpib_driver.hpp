// SPDX-License-Identifier: MIT
#pragma once
// The bus over the GPIB driver library, bound at run time by file name.

#include <cstddef>
#include <cstdint>
#include <memory>

#include "gpib/gpib_bus.hpp"

#if defined(_WIN32) && !defined(_WIN64)
#define GPIB_CALL __stdcall
#else
#define GPIB_CALL
#endif

namespace acq {

// Each build loads the driver that its platform's GPIB boards come with, by
// its bare file name so the system's search applies. The 32-bit Windows
// driver and linux-gpib give the status of the last call in three exported
// variables; the 64-bit Windows driver gives it through three functions, and
// takes its byte counts as size_t.
#if defined(_WIN64)
inline constexpr const char* kGpibLibraryFile = "ni4882.dll";
inline constexpr bool kStatusThroughFunctions = true;
using GpibCount = std::size_t;
#elif defined(_WIN32)
inline constexpr const char* kGpibLibraryFile = "GPIB-32.dll";
inline constexpr bool kStatusThroughFunctions = false;
using GpibCount = long;
#else
inline constexpr const char* kGpibLibraryFile = "libgpib.so.0";
inline constexpr bool kStatusThroughFunctions = false;
using GpibCount = long;
#endif

// The names of the status word, error code and byte count in the library.
#if defined(_WIN64)
inline constexpr const char* kIbstaName = "Ibsta";
inline constexpr const char* kIberrName = "Iberr";
inline constexpr const char* kIbcntName = "Ibcnt";
#elif defined(_WIN32)
inline constexpr const char* kIbstaName = "user_ibsta";
inline constexpr const char* kIberrName = "user_iberr";
inline constexpr const char* kIbcntName = "user_ibcnt";
#else
inline constexpr const char* kIbstaName = "ibsta";
inline constexpr const char* kIberrName = "iberr";
inline constexpr const char* kIbcntName = "ibcnt";
#endif

// The eight entry points, as the driver declares them.
using IbclrFn = int(GPIB_CALL*)(int ud);
using IbdevFn = int(GPIB_CALL*)(int board, int pad, int sad, int tmo, int eot, int eos);
using IbonlFn = int(GPIB_CALL*)(int ud, int online);
using IbrdFn = int(GPIB_CALL*)(int ud, void* buffer, GpibCount count);
using IbrspFn = int(GPIB_CALL*)(int ud, char* poll_byte);
using IbtrgFn = int(GPIB_CALL*)(int ud);
using IbwaitFn = int(GPIB_CALL*)(int ud, int mask);
using IbwrtFn = int(GPIB_CALL*)(int ud, const void* buffer, GpibCount count);
// A status value read through a function (32 bits on every Windows).
using StatusFn = unsigned long(GPIB_CALL*)();

// Where one status value of the last call is read: a variable of the
// library, or a function of it. Exactly one of the two is set once bound.
struct StatusSource {
  const volatile std::int32_t* variable = nullptr;
  StatusFn function = nullptr;
  std::int32_t Read() const {
    return variable != nullptr ? *variable : static_cast<std::int32_t>(function());
  }
};

// Opens the bus over the driver library: loads it (one more reference at
// every call) and looks up its eleven symbols. The reference is kept when the
// bus ends, for the next transfer, until ReleaseDriverLibrary or a fatal
// failure. A library that cannot be loaded or bound throws BindingFailure,
// once what was loaded is released.
std::unique_ptr<GpibBus> OpenDriverBus(const BusChoice& setting, const ControllerTimes& times);

// What closing the main window does: one reference to the driver library
// let go, when it is loaded.
void ReleaseDriverLibrary();

}  // namespace acq
