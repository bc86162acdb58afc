#pragma once
// The GPIB driver library, bound at run time by file name, and the driver
// state that every transfer shares.

#include <cstdint>

#if defined(_WIN32)
#define GPIB_CALL __stdcall
#else
#define GPIB_CALL
#endif

namespace acq {

// The driver library's file, loaded by bare name so the system's search applies.
#if defined(_WIN32)
inline constexpr const char* kGpibLibraryFile = "GPIB-32.dll";
inline constexpr const char* kIbstaName = "user_ibsta";
inline constexpr const char* kIberrName = "user_iberr";
inline constexpr const char* kIbcntName = "user_ibcnt";
#else
inline constexpr const char* kGpibLibraryFile = "libgpib.so.0";
inline constexpr const char* kIbstaName = "ibsta";
inline constexpr const char* kIberrName = "iberr";
inline constexpr const char* kIbcntName = "ibcnt";
#endif

// The eight entry points, as the NI-488.2 interface declares them (counts are
// `long` on both platforms: 32 bits on Windows, the native long of linux-gpib).
using IbclrFn = int(GPIB_CALL*)(int ud);
using IbdevFn = int(GPIB_CALL*)(int board, int pad, int sad, int tmo, int eot, int eos);
using IbonlFn = int(GPIB_CALL*)(int ud, int online);
using IbrdFn = int(GPIB_CALL*)(int ud, void* buffer, long count);
using IbrspFn = int(GPIB_CALL*)(int ud, char* poll_byte);
using IbtrgFn = int(GPIB_CALL*)(int ud);
using IbwaitFn = int(GPIB_CALL*)(int ud, int mask);
using IbwrtFn = int(GPIB_CALL*)(int ud, const void* buffer, long count);

// Driver state, for the whole run.
extern void* GpibLibrary;  // module handle, nullptr when none
extern IbclrFn ibclr;
extern IbdevFn ibdev;
extern IbonlFn ibonl;
extern IbrdFn ibrd;
extern IbrspFn ibrsp;
extern IbtrgFn ibtrg;
extern IbwaitFn ibwait;
extern IbwrtFn ibwrt;
extern const volatile std::int32_t* Ibsta;  // status word of the last call
extern const volatile std::int32_t* Iberr;  // error code of the last call
extern const volatile std::int32_t* Ibcnt;  // byte count of the last call
extern std::int32_t GpibDevice;             // the oscilloscope's descriptor

inline constexpr std::int32_t ERR = 0x8000;

// Loads the library (one more reference at every call) and looks up its
// eleven symbols. On failure: the error box, the release where something was
// loaded, and the stop of the program. Returns only when all were found.
void LoadGpibDriver();

// What closing the main window does: one release when a library is held.
void ReleaseGpibDriver();

}  // namespace acq
