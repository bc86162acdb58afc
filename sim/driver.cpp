// SPDX-License-Identifier: MIT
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

// Status bits, and error codes.
enum : int { kCmpl = 0x0100, kEnd = 0x2000, kTimo = 0x4000, kErr = 0x8000 };
enum : int { kEdvr = 0, kEnol = 2, kEarg = 4, kEabo = 6, kEneb = 7 };

constexpr int kBoard = 0;
constexpr int kDescriptor = 1;

sim::Instrument instrument;
bool scenario_read = false;
// Whether the last ibdev named the instrument's address. A driver does not
// look for the device when it opens it: at another address nobody listens
// to the writes (ENOL) and nobody talks to the reads (a timeout).
bool instrument_addressed = false;

const sim::Scenario& Settings() { return instrument.Settings(); }

// Before ibdev has ever run, the scenario still gives the log and the latency.
void ReadScenarioOnce() {
  if (!scenario_read) {
    scenario_read = true;
    instrument.Open(sim::ParseScenario(std::getenv("ACQ3091_SIM")));
    instrument.Close();
  }
}

// What a call leaves in the status variables.
struct Outcome {
  int status;
  int error;
  long count;
};

constexpr Outcome kDone{kCmpl, 0, 0};
constexpr Outcome kNoDevice{kErr, kEdvr, 0};
constexpr Outcome kBadArgument{kErr, kEarg, 0};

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

// One call, whatever it does: the scenario read before the first ibdev, the
// bus time around the call's `work`, the status the work leaves, and one log
// line, `line` (asked for only when there is a log) with that status after
// it. Returns the status word.
template <typename Work, typename Line>
int Call(Work work, Line line) {
  ReadScenarioOnce();
  const BusTime bus_time;
  const Outcome outcome = work();
  Status = outcome.status;
  Error = outcome.error;
  Count = static_cast<int>(outcome.count);
  if (!Settings().log_path.empty()) {
    char status[64];
    std::snprintf(status, sizeof status, " sta=%04X err=%d cnt=%d",
                  static_cast<unsigned>(Status), Error, Count);
    sim::AppendLogLine(Settings().log_path, line() + status);
  }
  return Status;
}

// A call addressed to a device: a descriptor that ibdev did not give, or one
// taken offline, fails with EDVR before any work. The log line is the call's
// name, the descriptor, then `details`.
template <typename Work, typename Details>
int DeviceCall(const char* name, int ud, Work work, Details details) {
  return Call([&] { return ud == kDescriptor && instrument.Online() ? work() : kNoDevice; },
              [&] { return std::string(name) + " ud=" + std::to_string(ud) + details(); });
}

std::string NoDetails() { return std::string(); }

// What ibdev leaves: the scenario's failure first, then its arguments checked.
Outcome Opening(int board, int pad, int sad, int tmo, int eos) {
  if (Settings().ibdev_fails) return {kErr, kEdvr, 0};
  if (board != kBoard) return {kErr, kEneb, 0};
  if (pad < 0 || pad > 30 || (sad != 0 && (sad < 0x60 || sad > 0x7E)) || tmo < 0 || tmo > 17 ||
      eos < 0 || eos > 0xFFFF) {
    return kBadArgument;
  }
  return kDone;
}

}  // namespace

extern "C" {

SIM_EXPORT int SIM_API ibdev(int board, int pad, int sad, int tmo, int eot, int eos) {
  // Every ibdev is a fresh device, with the scenario as it is now.
  scenario_read = true;
  instrument.Open(sim::ParseScenario(std::getenv("ACQ3091_SIM")));
  instrument_addressed = pad == Settings().address;
  int result = kDescriptor;
  Call(
      [&] {
        const Outcome outcome = Opening(board, pad, sad, tmo, eos);
        if ((outcome.status & kErr) != 0) {
          result = -1;
          instrument.Close();
        }
        return outcome;
      },
      [&] {
        return "ibdev board=" + std::to_string(board) + " pad=" + std::to_string(pad) +
               " sad=" + std::to_string(sad) + " tmo=" + std::to_string(tmo) +
               " eot=" + std::to_string(eot) + " eos=" + std::to_string(eos) +
               " result=" + std::to_string(result);
      });
  return result;
}

SIM_EXPORT int SIM_API ibclr(int ud) {
  return DeviceCall(
      "ibclr", ud,
      [] {
        instrument.Clear();
        return kDone;
      },
      NoDetails);
}

SIM_EXPORT int SIM_API ibonl(int ud, int v) {
  return DeviceCall(
      "ibonl", ud,
      [&] {
        if (v == 0) {
          instrument.Close();
        }
        return kDone;
      },
      [&] { return " v=" + std::to_string(v); });
}

SIM_EXPORT int SIM_API ibwrt(int ud, const void* buf, SimCount size) {
  const auto count = static_cast<long long>(size);
  const bool readable = count >= 0 && (buf != nullptr || count == 0);
  const std::string bytes =
      readable ? std::string(static_cast<const char*>(buf), static_cast<std::size_t>(count))
               : std::string();
  return DeviceCall(
      "ibwrt", ud,
      [&] {
        if (!readable) return kBadArgument;
        if (!instrument_addressed) return Outcome{kErr, kEnol, 0};
        if (!instrument.Write(bytes)) return Outcome{kErr, kEnol, 0};
        return Outcome{kCmpl, 0, static_cast<long>(count)};
      },
      [&] {
        return " count=" + std::to_string(count) + " bytes=" + sim::Hex(bytes.data(), bytes.size());
      });
}

SIM_EXPORT int SIM_API ibrd(int ud, void* buf, SimCount size) {
  const auto count = static_cast<long long>(size);
  std::string moved;
  return DeviceCall(
      "ibrd", ud,
      [&] {
        if (count < 0 || (buf == nullptr && count > 0)) return kBadArgument;
        if (!instrument_addressed) return Outcome{kErr | kTimo, kEabo, 0};
        sim::ReadOutcome outcome = instrument.Read(static_cast<long>(count));
        if (outcome.nothing_queued) return Outcome{kErr | kTimo, kEabo, 0};
        if (outcome.injected_error) return Outcome{kErr | kTimo | kCmpl, kEabo, 0};
        moved = std::move(outcome.bytes);
        if (!moved.empty()) {
          std::copy(moved.begin(), moved.end(), static_cast<char*>(buf));
        }
        return Outcome{kCmpl | (outcome.end ? kEnd : 0), 0, static_cast<long>(moved.size())};
      },
      [&] {
        return " count=" + std::to_string(count) + " bytes=" + sim::Hex(moved.data(), moved.size());
      });
}

SIM_EXPORT int SIM_API ibrsp(int ud, char* poll) {
  return DeviceCall(
      "ibrsp", ud,
      [&] {
        if (poll == nullptr) return kBadArgument;
        *poll = 0;
        return kDone;
      },
      NoDetails);
}

SIM_EXPORT int SIM_API ibtrg(int ud) {
  return DeviceCall("ibtrg", ud, [] { return kDone; }, NoDetails);
}

#if !defined(ACQ_SIM_NO_IBWAIT)
SIM_EXPORT int SIM_API ibwait(int ud, int mask) {
  return DeviceCall("ibwait", ud, [] { return kDone; }, [&] {
    char text[32];
    std::snprintf(text, sizeof text, " mask=%04X", static_cast<unsigned>(mask));
    return std::string(text);
  });
}
#endif

#if defined(_WIN64)
SIM_EXPORT unsigned long SIM_API Ibsta() { return static_cast<unsigned long>(Status); }
SIM_EXPORT unsigned long SIM_API Iberr() { return static_cast<unsigned long>(Error); }
SIM_EXPORT unsigned long SIM_API Ibcnt() { return static_cast<unsigned long>(Count); }
#endif

}  // extern "C"
