// The driver library's face: the eight calls and the three status variables,
// over one simulated instrument. Each call updates the status word, the error
// code and the byte count, writes its line to the scenario's log, and returns
// the status word (ibdev returns the descriptor).

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "instrument.hpp"
#include "log.hpp"
#include "scenario.hpp"

#if defined(_WIN64)
#include <windows.h>
#define SIM_API
#define SIM_EXPORT
#elif defined(_WIN32)
#include <windows.h>
#define SIM_API __stdcall
#define SIM_EXPORT
#else
#define SIM_API
#define SIM_EXPORT __attribute__((visibility("default")))
#endif

// When the program lets go of the library for good, the log says so: tests
// check that the fatal paths release the driver. Read straight from the
// environment, since the scenario object, and ParseScenario's record of the
// warnings given, may already be gone at this point.
static void LogUnload() {
  const std::string path = sim::LogPath(std::getenv("ACQ3091_SIM"));
  if (path.empty()) {
    return;
  }
  sim::AppendLogLine(path, "unload");
}

#if defined(_WIN32)
// Only a FreeLibrary that unloads the library counts, not the end of the process.
extern "C" BOOL WINAPI DllMain(HINSTANCE, DWORD reason, LPVOID reserved) {
  if (reason == DLL_PROCESS_DETACH && reserved == nullptr) {
    LogUnload();
  }
  return TRUE;
}
#else
__attribute__((destructor)) static void LogUnloadAtRelease() { LogUnload(); }
#endif

// The byte counts of ibrd and ibwrt: size_t in the 64-bit Windows driver,
// long elsewhere.
#if defined(_WIN64)
using SimCount = std::size_t;
#else
using SimCount = long;
#endif

// The status variables, under the names each platform's driver uses. The
// 64-bit Windows driver keeps them to itself and gives them through the
// functions Ibsta, Iberr and Ibcnt (below).
extern "C" {
#if defined(_WIN64)
static int user_ibsta = 0;
static int user_iberr = 0;
static int user_ibcnt = 0;
#elif defined(_WIN32)
int user_ibsta = 0;
int user_iberr = 0;
int user_ibcnt = 0;
#else
SIM_EXPORT int ibsta = 0;
SIM_EXPORT int iberr = 0;
SIM_EXPORT int ibcnt = 0;
#endif
}

namespace {

#if defined(_WIN32)
int& Status = user_ibsta;
int& Error = user_iberr;
int& Count = user_ibcnt;
#else
int& Status = ibsta;
int& Error = iberr;
int& Count = ibcnt;
#endif

// Status bits and error codes.
constexpr int kErr = 0x8000;
constexpr int kTimo = 0x4000;
constexpr int kEnd = 0x2000;
constexpr int kCmpl = 0x0100;
constexpr int kEdvr = 0;
constexpr int kEnol = 2;
constexpr int kEarg = 4;
constexpr int kEabo = 6;
constexpr int kEneb = 7;

constexpr int kBoard = 0;
constexpr int kPrimaryAddress = 14;
constexpr int kDescriptor = 1;

sim::Instrument instrument;
bool scenario_read = false;

const sim::Scenario& Settings() { return instrument.Settings(); }

// Before ibdev has ever run, the scenario still gives the log and the latency.
void ReadScenarioOnce() {
  if (!scenario_read) {
    scenario_read = true;
    instrument.Open(sim::ParseScenario(std::getenv("ACQ3091_SIM")));
    instrument.Close();
  }
}

// With a latency set, every call lasts that long in all, its own work
// included, as a call on a real bus would: the time is taken when the call
// starts and the wait runs out when it ends.
class BusTime {
 public:
  BusTime() : micros_(Settings().latency_us), start_(std::chrono::steady_clock::now()) {}
  ~BusTime() {
    if (micros_ <= 0) {
      return;
    }
    const auto until = start_ + std::chrono::microseconds(micros_);
    while (std::chrono::steady_clock::now() < until) {
    }
  }
  BusTime(const BusTime&) = delete;
  BusTime& operator=(const BusTime&) = delete;

 private:
  long micros_;
  std::chrono::steady_clock::time_point start_;
};

int Finish(int status, int error, long count) {
  Status = status;
  Error = error;
  Count = static_cast<int>(count);
  return status;
}

bool Logging() { return !Settings().log_path.empty(); }

// One line per call, with the status the call left.
void Log(const std::string& call) {
  char status[64];
  std::snprintf(status, sizeof status, " sta=%04X err=%d cnt=%d", static_cast<unsigned>(Status),
                Error, Count);
  sim::AppendLogLine(Settings().log_path, call + status);
}

bool Valid(int ud) { return ud == kDescriptor && instrument.Online(); }

std::string Ud(int ud) { return "ud=" + std::to_string(ud); }

}  // namespace

extern "C" {

SIM_EXPORT int SIM_API ibdev(int board, int pad, int sad, int tmo, int eot, int eos) {
  scenario_read = true;
  instrument.Open(sim::ParseScenario(std::getenv("ACQ3091_SIM")));
  const BusTime bus_time;
  int result = kDescriptor;
  if (Settings().ibdev_fails) {
    result = -1;
    Finish(kErr, kEdvr, 0);
  } else if (board != kBoard) {
    result = -1;
    Finish(kErr, kEneb, 0);
  } else if (pad < 0 || pad > 30 || (sad != 0 && (sad < 0x60 || sad > 0x7E)) || tmo < 0 ||
             tmo > 17 || eos < 0 || eos > 0xFFFF) {
    result = -1;
    Finish(kErr, kEarg, 0);
  } else if (pad != kPrimaryAddress) {
    result = -1;
    Finish(kErr, kEnol, 0);
  } else {
    Finish(kCmpl, 0, 0);
  }
  if (result < 0) {
    instrument.Close();
  }
  if (Logging()) {
    Log("ibdev board=" + std::to_string(board) + " pad=" + std::to_string(pad) + " sad=" +
        std::to_string(sad) + " tmo=" + std::to_string(tmo) + " eot=" + std::to_string(eot) +
        " eos=" + std::to_string(eos) + " result=" + std::to_string(result));
  }
  return result;
}

SIM_EXPORT int SIM_API ibclr(int ud) {
  ReadScenarioOnce();
  const BusTime bus_time;
  if (Valid(ud)) {
    instrument.Clear();
    Finish(kCmpl, 0, 0);
  } else {
    Finish(kErr, kEdvr, 0);
  }
  if (Logging()) Log("ibclr " + Ud(ud));
  return Status;
}

SIM_EXPORT int SIM_API ibonl(int ud, int v) {
  ReadScenarioOnce();
  const BusTime bus_time;
  if (Valid(ud)) {
    if (v == 0) {
      instrument.Close();
    }
    Finish(kCmpl, 0, 0);
  } else {
    Finish(kErr, kEdvr, 0);
  }
  if (Logging()) Log("ibonl " + Ud(ud) + " v=" + std::to_string(v));
  return Status;
}

SIM_EXPORT int SIM_API ibwrt(int ud, const void* buf, SimCount size) {
  ReadScenarioOnce();
  const BusTime bus_time;
  const auto count = static_cast<long long>(size);
  const bool readable = count >= 0 && (buf != nullptr || count == 0);
  const std::string bytes =
      readable ? std::string(static_cast<const char*>(buf), static_cast<std::size_t>(count))
               : std::string();
  if (!Valid(ud)) {
    Finish(kErr, kEdvr, 0);
  } else if (!readable) {
    Finish(kErr, kEarg, 0);
  } else if (!instrument.Write(bytes)) {
    Finish(kErr, kEnol, 0);
  } else {
    Finish(kCmpl, 0, count);
  }
  if (Logging()) {
    Log("ibwrt " + Ud(ud) + " count=" + std::to_string(count) +
        " bytes=" + sim::Hex(bytes.data(), bytes.size()));
  }
  return Status;
}

SIM_EXPORT int SIM_API ibrd(int ud, void* buf, SimCount size) {
  ReadScenarioOnce();
  const BusTime bus_time;
  const auto count = static_cast<long long>(size);
  std::string moved;
  if (!Valid(ud)) {
    Finish(kErr, kEdvr, 0);
  } else if (count < 0 || (buf == nullptr && count > 0)) {
    Finish(kErr, kEarg, 0);
  } else {
    sim::ReadOutcome outcome = instrument.Read(count);
    if (outcome.nothing_queued) {
      Finish(kErr | kTimo, kEabo, 0);
    } else if (outcome.injected_error) {
      Finish(kErr | kTimo | kCmpl, kEabo, 0);
    } else {
      moved = std::move(outcome.bytes);
      if (!moved.empty()) {
        std::copy(moved.begin(), moved.end(), static_cast<char*>(buf));
      }
      Finish(kCmpl | (outcome.end ? kEnd : 0), 0, static_cast<long>(moved.size()));
    }
  }
  if (Logging()) {
    Log("ibrd " + Ud(ud) + " count=" + std::to_string(count) +
        " bytes=" + sim::Hex(moved.data(), moved.size()));
  }
  return Status;
}

SIM_EXPORT int SIM_API ibrsp(int ud, char* poll) {
  ReadScenarioOnce();
  const BusTime bus_time;
  if (!Valid(ud)) {
    Finish(kErr, kEdvr, 0);
  } else if (poll == nullptr) {
    Finish(kErr, kEarg, 0);
  } else {
    *poll = 0;
    Finish(kCmpl, 0, 0);
  }
  if (Logging()) Log("ibrsp " + Ud(ud));
  return Status;
}

SIM_EXPORT int SIM_API ibtrg(int ud) {
  ReadScenarioOnce();
  const BusTime bus_time;
  if (Valid(ud)) {
    Finish(kCmpl, 0, 0);
  } else {
    Finish(kErr, kEdvr, 0);
  }
  if (Logging()) Log("ibtrg " + Ud(ud));
  return Status;
}

#if !defined(ACQ_SIM_NO_IBWAIT)
SIM_EXPORT int SIM_API ibwait(int ud, int mask) {
  ReadScenarioOnce();
  const BusTime bus_time;
  if (Valid(ud)) {
    Finish(kCmpl, 0, 0);
  } else {
    Finish(kErr, kEdvr, 0);
  }
  char text[32];
  std::snprintf(text, sizeof text, " mask=%04X", static_cast<unsigned>(mask));
  if (Logging()) Log("ibwait " + Ud(ud) + text);
  return Status;
}
#endif

#if defined(_WIN64)
SIM_EXPORT unsigned long SIM_API Ibsta() { return static_cast<unsigned long>(Status); }
SIM_EXPORT unsigned long SIM_API Iberr() { return static_cast<unsigned long>(Error); }
SIM_EXPORT unsigned long SIM_API Ibcnt() { return static_cast<unsigned long>(Count); }
#endif

}  // extern "C"
