// SPDX-License-Identifier: MIT
#pragma once
// The ways a test reaches the simulated oscilloscope: through the simulated
// driver library, or through the simulated Prologix or AR488 controller
// (sim/prologix) on a loopback TCP port or on a pseudo-terminal, or through
// the simulated VXI-11 gateway (sim/vxi11) on loopback TCP ports. The
// controller or gateway runs as a program of its own, one session per
// transfer.

#include <algorithm>
#include <string>
#include <tuple>
#include <vector>
#include "support/test_paths.hpp"

namespace acq::test {

enum class Bus { kDriver, kPrologixTcp, kPrologixSerial, kAr488Serial, kVxi11 };

inline std::string BusName(Bus bus) {
  switch (bus) {
    case Bus::kDriver: return "Driver";
    case Bus::kPrologixTcp: return "PrologixTcp";
    case Bus::kPrologixSerial: return "PrologixSerial";
    case Bus::kAr488Serial: return "Ar488Serial";
    case Bus::kVxi11: return "Vxi11";
  }
  return "";
}

// The simulated controller is a Linux program: the Windows tests reach the
// instrument through the driver library alone.
inline std::vector<Bus> EveryBus() {
#if defined(_WIN32)
  return {Bus::kDriver};
#else
  return {Bus::kDriver, Bus::kPrologixTcp, Bus::kAr488Serial, Bus::kVxi11};
#endif
}

inline std::vector<Bus> AdapterBuses() {
#if defined(_WIN32)
  return {};
#else
  return {Bus::kPrologixTcp, Bus::kAr488Serial};
#endif
}

// The calls that end a transfer's conversation in the simulator's log, from
// the device clear on, and those of the fatal path from taking the
// instrument offline on.
inline std::vector<std::string> ClosingCalls(Bus bus) {
  switch (bus) {
    case Bus::kDriver: return {"ibclr", "ibonl"};
    case Bus::kVxi11: return {"device_clear", "device_local", "destroy_link", "close"};
    default: return {"++clr", "++loc", "close"};
  }
}
inline std::vector<std::string> OfflineCalls(Bus bus) {
  std::vector<std::string> calls = ClosingCalls(bus);
  calls.erase(calls.begin());
  return calls;
}

// A test name's suffix for a bus: none for the driver, whose rows keep the
// names they had before there were adapters.
inline std::string BusSuffix(Bus bus) { return bus == Bus::kDriver ? "" : "_" + BusName(bus); }

// Each row of a table once for each bus it lists that this platform has.
template <typename Row>
std::vector<std::tuple<Row, Bus>> OverBuses(const std::vector<Row>& rows) {
  const std::vector<Bus> here = EveryBus();
  std::vector<std::tuple<Row, Bus>> cases;
  for (const Row& row : rows) {
    for (const Bus bus : row.buses) {
      if (std::find(here.begin(), here.end(), bus) != here.end()) cases.emplace_back(row, bus);
    }
  }
  return cases;
}

}  // namespace acq::test

#if !defined(_WIN32)

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <thread>

extern char** environ;

namespace acq::test {

// ACQ3091_BUS for as long as it lives.
class ScopedBusSetting {
 public:
  explicit ScopedBusSetting(const std::string& text) { setenv("ACQ3091_BUS", text.c_str(), 1); }
  ~ScopedBusSetting() { unsetenv("ACQ3091_BUS"); }
  ScopedBusSetting(const ScopedBusSetting&) = delete;
  ScopedBusSetting& operator=(const ScopedBusSetting&) = delete;
};

inline const std::string kControllerProgram =
    std::string(ACQ_TEST_BUILD_DIR) + "/sim/acq3091-prologix-sim";
inline const std::string kGatewayProgram = std::string(ACQ_TEST_BUILD_DIR) + "/sim/acq3091-vxi11-sim";
inline constexpr const char* kPortmapperVariable = "ACQ3091_VXI11_PORTMAPPER";

// The simulated controller, with the environment (and so the ACQ3091_SIM
// scenario) of the moment it starts, and `faults` among its options.
// Setting() is the bus setting that reaches it. It serves one session, or,
// with `sessions` kMany, one after another: NextSetting() then waits until
// the session under way has ended and gives the setting of the next (on a
// pseudo-terminal, a fresh one for each session). A simulated gateway's
// setting is the same for every gateway: asking for it also points
// ACQ3091_VXI11_PORTMAPPER at this gateway's portmapper, until it stops.
class SimulatedController {
 public:
  enum class Sessions { kOne, kMany };

  SimulatedController(Bus bus, const std::vector<std::string>& faults = {},
                      Sessions sessions = Sessions::kOne)
      : bus_(bus) {
    std::vector<std::string> args{bus == Bus::kVxi11 ? kGatewayProgram : kControllerProgram};
    if (bus == Bus::kVxi11) {
      // Its portmapper on a free port.
    } else if (bus == Bus::kPrologixTcp) {
      args.insert(args.end(), {"--tcp", "0"});
    } else if (bus == Bus::kPrologixSerial) {
      args.insert(args.end(), {"--pty"});
    } else {
      args.insert(args.end(), {"--pty", "--ar488"});
    }
    if (sessions == Sessions::kOne) args.push_back("--once");
    args.push_back("--until-stdin-closes");
    args.insert(args.end(), faults.begin(), faults.end());
    std::vector<char*> argv;
    for (std::string& arg : args) argv.push_back(arg.data());
    argv.push_back(nullptr);

    int input[2];
    int output[2];
    if (pipe2(input, O_CLOEXEC) != 0 || pipe2(output, O_CLOEXEC) != 0) return;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, input[0], 0);
    posix_spawn_file_actions_adddup2(&actions, output[1], 1);
    if (posix_spawn(&pid_, argv[0], &actions, nullptr, argv.data(), environ) != 0) pid_ = -1;
    posix_spawn_file_actions_destroy(&actions);
    close(input[0]);
    close(output[1]);
    stdin_ = input[1];
    stdout_ = output[0];
    NextSetting();
  }
  ~SimulatedController() { Stop(); }
  SimulatedController(const SimulatedController&) = delete;
  SimulatedController& operator=(const SimulatedController&) = delete;

  const std::string& Setting() const {
    if (!portmapper_.empty()) setenv(kPortmapperVariable, portmapper_.c_str(), 1);
    return setting_;
  }

  const std::string& NextSetting() {
    if (setting_.empty() || (bus_ != Bus::kPrologixTcp && bus_ != Bus::kVxi11)) {
      setting_.clear();
      char c;
      while (read(stdout_, &c, 1) == 1 && c != '\n') setting_.push_back(c);
      // The gateway's line: the setting, then where its portmapper listens.
      const std::size_t blank = setting_.find(' ');
      const std::size_t equals = setting_.find('=');
      if (bus_ == Bus::kVxi11 && blank != std::string::npos && equals != std::string::npos) {
        portmapper_ = setting_.substr(equals + 1);
        setting_.erase(blank);
      }
    }
    return Setting();
  }

  // Lets it finish the session under way (its log is then complete) and waits
  // for it to end; one that has not ended in 20 s is killed.
  void Stop() {
    if (bus_ == Bus::kVxi11) unsetenv(kPortmapperVariable);
    if (stdin_ >= 0) {
      close(stdin_);
      close(stdout_);
      stdin_ = -1;
    }
    if (pid_ <= 0) return;
    int status = 0;
    bool ended = false;
    for (int waited = 0; waited < 10000 && !ended; ++waited) {
      ended = waitpid(pid_, &status, WNOHANG) != 0;
      if (!ended) std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    if (!ended) {
      kill(pid_, SIGKILL);
      waitpid(pid_, &status, 0);
    }
    pid_ = -1;
  }

 private:
  Bus bus_;
  pid_t pid_ = -1;
  int stdin_ = -1;
  int stdout_ = -1;
  std::string setting_;
  std::string portmapper_;  // a gateway's portmapper port
};

}  // namespace acq::test

#endif
