// SPDX-License-Identifier: MIT
// acq3091-vxi11-sim: a simulated VXI-11 LAN-GPIB gateway with the simulated
// Nicolet 3091 at gpib0,14: a portmapper and the core channel, each on a TCP
// port of the loopback address. It prints the bus setting that reaches it
// and where its portmapper listens,
//   vxi11:127.0.0.1 ACQ3091_VXI11_PORTMAPPER=PORT
// on standard output, then serves the program's sessions (one connection to
// the core channel each) one after another. Options and faults:
// sim/SCENARIOS.md.

#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>

#include "../round_trip.hpp"
#include "gateway.hpp"

namespace {

constexpr const char* kUsage =
    "usage: acq3091-vxi11-sim [--portmapper PORT] [--once] [--until-stdin-closes]\n"
    "         [--link-error CODE] [--read-chunk BYTES] [--abort-after BYTES]\n"
    "         [--drop-after BYTES] [--bad-padding] [--fragment BYTES]\n"
    "         [--round-trip-us US] [--longest-wait-ms MS] [--silent]\n";

constexpr std::uint32_t kPortmapProgram = 100000;
constexpr std::uint32_t kCoreProgram = 0x0607AF;
constexpr std::uint32_t kLastFragment = 0x80000000u;

struct Options {
  int portmapper = 0;  // 0: a free port
  bool once = false;
  bool until_stdin_closes = false;
  sim::GatewayFaults faults;
  long drop_after = -1;   // the line closed mid-reply once this many bytes of the instrument's went out
  long fragment = 0;      // replies cut into fragments of this size
  long round_trip_us = 0; // a reply is due this long after its call came
  bool silent = false;    // takes calls and answers none
};

bool ParseOptions(int argc, char** argv, Options& options) {
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    const bool has_value = i + 1 < argc;
    if (arg == "--once") {
      options.once = true;
    } else if (arg == "--until-stdin-closes") {
      options.until_stdin_closes = true;
    } else if (arg == "--bad-padding") {
      options.faults.bad_padding = true;
    } else if (arg == "--silent") {
      options.silent = true;
    } else if (!has_value) {
      return false;
    } else if (arg == "--portmapper") {
      options.portmapper = std::atoi(argv[++i]);
    } else if (arg == "--link-error") {
      options.faults.link_error = std::atol(argv[++i]);
    } else if (arg == "--read-chunk") {
      options.faults.read_chunk = std::atol(argv[++i]);
    } else if (arg == "--abort-after") {
      options.faults.abort_after = std::atol(argv[++i]);
    } else if (arg == "--drop-after") {
      options.drop_after = std::atol(argv[++i]);
    } else if (arg == "--fragment") {
      options.fragment = std::atol(argv[++i]);
    } else if (arg == "--longest-wait-ms") {
      options.faults.longest_wait_ms = std::atol(argv[++i]);
    } else if (arg == "--round-trip-us") {
      options.round_trip_us = std::atol(argv[++i]);
    } else {
      return false;
    }
  }
  return true;
}

bool SendAll(int fd, const char* data, std::size_t size) {
  while (size > 0) {
    const ssize_t n = send(fd, data, size, MSG_NOSIGNAL);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    data += n;
    size -= static_cast<std::size_t>(n);
  }
  return true;
}

// A message as a record, in fragments of `fragment` bytes (0: one).
std::string Record(const std::string& message, long fragment) {
  std::string bytes;
  std::size_t at = 0;
  do {
    const std::size_t size =
        fragment > 0 ? std::min<std::size_t>(message.size() - at, fragment) : message.size() - at;
    const bool last = at + size == message.size();
    sim::PutWord(bytes, static_cast<std::uint32_t>(size) | (last ? kLastFragment : 0));
    bytes.append(message, at, size);
    at += size;
  } while (at < message.size());
  return bytes;
}

// The calls coming in on one connection, each with the time its reply is due
// (now, without --round-trip-us).
class CallReader {
 public:
  CallReader(int fd, long round_trip_us) : fd_(fd), round_trip_(round_trip_us) {}

  // Reads one record; false when the line closed or the record is broken.
  bool Next(std::string& record, sim::RoundTripClock::time_point& due) {
    record.clear();
    for (;;) {
      while (pending_.size() >= 4) {
        const std::uint32_t mark = sim::Word(pending_, 0);
        const std::size_t size = mark & ~kLastFragment;
        if (size > (1u << 24)) return false;
        if (pending_.size() < 4 + size) break;
        record.append(pending_, 4, size);
        pending_.erase(0, 4 + size);
        consumed_ += 4 + size;
        if ((mark & kLastFragment) != 0) {
          due = round_trip_.DueFor(consumed_ - 1);
          return true;
        }
      }
      char buffer[16384];
      const ssize_t n = read(fd_, buffer, sizeof buffer);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) return false;
      round_trip_.Arrived(static_cast<std::size_t>(n));
      pending_.append(buffer, static_cast<std::size_t>(n));
    }
  }

  // Waits until a reply is due, taking in the calls that come meanwhile.
  void WaitUntil(sim::RoundTripClock::time_point due) {
    round_trip_.WaitUntil(fd_, due, [this](const char* bytes, std::size_t size) {
      pending_.append(bytes, size);
    });
  }

 private:
  int fd_;
  sim::RoundTrip round_trip_;
  std::string pending_;
  std::uint64_t consumed_ = 0;  // bytes of the stream taken out of `pending_`
};

// A call's parts: its number, program, procedure and arguments (after the
// credentials and the verifier). False when it is not a call.
struct Call {
  std::uint32_t xid = 0;
  std::uint32_t program = 0;
  std::uint32_t procedure = 0;
  std::string arguments;
};

bool ParseCall(const std::string& record, Call& call) {
  if (record.size() < 40 || sim::Word(record, 4) != 0) return false;
  call.xid = sim::Word(record, 0);
  call.program = sim::Word(record, 12);
  call.procedure = sim::Word(record, 20);
  std::size_t at = 24;
  for (int auth = 0; auth < 2; ++auth) {
    if (record.size() < at + 8) return false;
    const std::uint32_t length = sim::Word(record, at + 4);
    if (length > 400) return false;
    at += 8 + length + (4 - length % 4) % 4;
  }
  if (at > record.size()) return false;
  call.arguments = record.substr(at);
  return true;
}

// An accepted reply: `accept_state` 0 with the results, or another state.
std::string Reply(std::uint32_t xid, std::uint32_t accept_state, const std::string& results) {
  std::string reply;
  sim::PutWord(reply, xid);
  sim::PutWord(reply, 1);  // REPLY
  sim::PutWord(reply, 0);  // MSG_ACCEPTED
  sim::PutWord(reply, 0);  // verifier AUTH_NONE, empty
  sim::PutWord(reply, 0);
  sim::PutWord(reply, accept_state);
  return reply + results;
}

// The portmapper: GETPORT for the core channel over TCP gives `core_port`.
void ServePortmapper(int fd, const Options& options, int core_port) {
  CallReader calls(fd, options.round_trip_us);
  std::string record;
  sim::RoundTripClock::time_point due;
  while (calls.Next(record, due)) {
    Call call;
    if (!ParseCall(record, call) || options.silent) continue;
    std::string results;
    std::uint32_t state = 0;
    if (call.program != kPortmapProgram) {
      state = 1;  // PROG_UNAVAIL
    } else if (call.procedure == 3 && call.arguments.size() >= 16) {
      const bool core = sim::Word(call.arguments, 0) == kCoreProgram &&
                        sim::Word(call.arguments, 4) == 1 && sim::Word(call.arguments, 8) == 6;
      sim::PutWord(results, core ? static_cast<std::uint32_t>(core_port) : 0);
    } else if (call.procedure != 0) {
      state = 3;  // PROC_UNAVAIL
    }
    calls.WaitUntil(due);
    const std::string reply = Record(Reply(call.xid, state, results), 0);
    if (!SendAll(fd, reply.data(), reply.size())) return;
  }
}

// One session on the core channel.
void ServeCore(int fd, const Options& options) {
  sim::Gateway gateway(options.faults);
  gateway.Open(sim::ParseScenario(std::getenv("ACQ3091_SIM")));
  gateway.Log("open");
  CallReader calls(fd, options.round_trip_us);
  std::string record;
  sim::RoundTripClock::time_point due;
  while (calls.Next(record, due)) {
    Call call;
    if (!ParseCall(record, call) || options.silent) continue;
    std::string results;
    std::uint32_t state = 0;
    if (call.program != kCoreProgram) {
      state = 1;
    } else if (!gateway.Execute(call.procedure, call.arguments, results)) {
      state = 3;
    }
    calls.WaitUntil(due);
    const std::string reply = Record(Reply(call.xid, state, results), options.fragment);
    if (options.drop_after >= 0 && gateway.DataSent() > options.drop_after) {
      // Half the reply, then the line goes.
      SendAll(fd, reply.data(), reply.size() / 2);
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
      gateway.Log("drop");
      return;
    }
    if (!SendAll(fd, reply.data(), reply.size())) break;
  }
  gateway.Log("close");
}

bool StdinClosed(const Options& options) {
  if (!options.until_stdin_closes) return false;
  pollfd wanted{STDIN_FILENO, POLLIN, 0};
  if (poll(&wanted, 1, 0) <= 0) return false;
  char byte;
  return read(STDIN_FILENO, &byte, 1) <= 0;
}

int Listen(int port) {
  const int listener = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  const int on = 1;
  setsockopt(listener, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  address.sin_port = htons(static_cast<uint16_t>(port));
  if (listener < 0 || bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
      listen(listener, 4) != 0) {
    return -1;
  }
  return listener;
}

int PortOf(int listener) {
  sockaddr_in address{};
  socklen_t length = sizeof address;
  getsockname(listener, reinterpret_cast<sockaddr*>(&address), &length);
  return ntohs(address.sin_port);
}

}  // namespace

int main(int argc, char** argv) {
  Options options;
  if (!ParseOptions(argc, argv, options)) {
    std::fputs(kUsage, stderr);
    return 2;
  }
  std::signal(SIGPIPE, SIG_IGN);
  const int portmapper = Listen(options.portmapper);
  const int core = Listen(0);
  if (portmapper < 0 || core < 0) {
    std::perror("acq3091-vxi11-sim");
    return 1;
  }
  const int core_port = PortOf(core);
  std::printf("vxi11:127.0.0.1 ACQ3091_VXI11_PORTMAPPER=%d\n", PortOf(portmapper));
  std::fflush(stdout);
  const int on = 1;
  for (;;) {
    pollfd wanted[2] = {{portmapper, POLLIN, 0}, {core, POLLIN, 0}};
    if (poll(wanted, 2, 20) <= 0) {
      if (StdinClosed(options)) return 0;
      continue;
    }
    for (int i = 0; i < 2; ++i) {
      if ((wanted[i].revents & POLLIN) == 0) continue;
      const int connection = accept4(wanted[i].fd, nullptr, nullptr, SOCK_CLOEXEC);
      if (connection < 0) continue;
      setsockopt(connection, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
      if (i == 0) {
        ServePortmapper(connection, options, core_port);
        close(connection);
      } else {
        ServeCore(connection, options);
        close(connection);
        if (options.once) return 0;
      }
    }
  }
}
