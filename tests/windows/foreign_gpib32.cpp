// A GPIB-32.dll that is not the driver, for the tests of the library search.
// Built twice:
//  - ACQ_PLANTED: the one a stranger leaves in a data folder. It has all
//    eleven names, no device ever opens, and it says on standard error that
//    it was loaded, so a test sees at once when the program took it.
//  - ACQ_NO_IBWAIT: a driver without ibwait, which the binding must refuse
//    although the program never calls ibwait.

#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

extern "C" {

__declspec(dllexport) int user_ibsta = 0;
__declspec(dllexport) int user_iberr = 0;
__declspec(dllexport) int user_ibcnt = 0;

}  // extern "C"

namespace {

constexpr int kErr = 0x8000;
constexpr int kEdvr = 0;

int Fail() {
  user_ibsta = kErr;
  user_iberr = kEdvr;
  user_ibcnt = 0;
  return kErr;
}

}  // namespace

extern "C" {

__declspec(dllexport) int __stdcall ibdev(int, int, int, int, int, int) {
  Fail();
  return -1;
}
__declspec(dllexport) int __stdcall ibclr(int) { return Fail(); }
__declspec(dllexport) int __stdcall ibonl(int, int) { return Fail(); }
__declspec(dllexport) int __stdcall ibrd(int, void*, long) { return Fail(); }
__declspec(dllexport) int __stdcall ibwrt(int, const void*, long) { return Fail(); }
__declspec(dllexport) int __stdcall ibrsp(int, char*) { return Fail(); }
__declspec(dllexport) int __stdcall ibtrg(int) { return Fail(); }
#if !defined(ACQ_NO_IBWAIT)
__declspec(dllexport) int __stdcall ibwait(int, int) { return Fail(); }
#endif

}  // extern "C"

BOOL WINAPI DllMain(HINSTANCE, DWORD reason, LPVOID) {
#if defined(ACQ_PLANTED)
  if (reason == DLL_PROCESS_ATTACH) {
    static const char kText[] = "planted GPIB-32.dll loaded\n";
    DWORD written = 0;
    WriteFile(GetStdHandle(STD_ERROR_HANDLE), kText, sizeof kText - 1, &written, nullptr);
  }
#else
  (void)reason;
#endif
  return TRUE;
}
