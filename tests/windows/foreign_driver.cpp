// SPDX-License-Identifier: MIT
// A driver library that is not the driver, under the build's driver file
// name (GPIB-32.dll, or ni4882.dll in the 64-bit build), for the tests of the
// library search: the one a stranger leaves in a data folder. It has all
// eleven names, no device ever opens, and it says on standard error that it
// was loaded, so a test sees at once when the program took it.

#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

#include <cstddef>

#if defined(_WIN64)
#define FOREIGN_CALL
using Count = std::size_t;
#else
#define FOREIGN_CALL __stdcall
using Count = long;
#endif

// The status of the last call: the 32-bit driver's exported variables, kept
// to the library in the 64-bit driver, which gives them through functions.
#if defined(_WIN64)
static int user_ibsta = 0;
static int user_iberr = 0;
static int user_ibcnt = 0;
#else
extern "C" {
__declspec(dllexport) int user_ibsta = 0;
__declspec(dllexport) int user_iberr = 0;
__declspec(dllexport) int user_ibcnt = 0;
}
#endif

namespace {

constexpr int kErr = 0x8000;
constexpr int kEdvr = 0;

int& status = user_ibsta;
int& error = user_iberr;
int& count = user_ibcnt;

int Fail() {
  status = kErr;
  error = kEdvr;
  count = 0;
  return kErr;
}

}  // namespace

extern "C" {

#if defined(_WIN64)
__declspec(dllexport) unsigned long Ibsta() { return static_cast<unsigned long>(status); }
__declspec(dllexport) unsigned long Iberr() { return static_cast<unsigned long>(error); }
__declspec(dllexport) unsigned long Ibcnt() { return static_cast<unsigned long>(count); }
#endif

__declspec(dllexport) int FOREIGN_CALL ibdev(int, int, int, int, int, int) {
  Fail();
  return -1;
}
__declspec(dllexport) int FOREIGN_CALL ibclr(int) { return Fail(); }
__declspec(dllexport) int FOREIGN_CALL ibonl(int, int) { return Fail(); }
__declspec(dllexport) int FOREIGN_CALL ibrd(int, void*, Count) { return Fail(); }
__declspec(dllexport) int FOREIGN_CALL ibwrt(int, const void*, Count) { return Fail(); }
__declspec(dllexport) int FOREIGN_CALL ibrsp(int, char*) { return Fail(); }
__declspec(dllexport) int FOREIGN_CALL ibtrg(int) { return Fail(); }
__declspec(dllexport) int FOREIGN_CALL ibwait(int, int) { return Fail(); }

}  // extern "C"

BOOL WINAPI DllMain(HINSTANCE, DWORD reason, LPVOID) {
  if (reason == DLL_PROCESS_ATTACH) {
    static const char kText[] = "planted driver library loaded\n";
    DWORD written = 0;
    WriteFile(GetStdHandle(STD_ERROR_HANDLE), kText, sizeof kText - 1, &written, nullptr);
  }
  return TRUE;
}
