// SPDX-License-Identifier: MIT
// acq3091-prologix-sim: a simulated Prologix (or AR488) GPIB controller with
// the simulated Nicolet 3091 on its bus, on a TCP port of the loopback
// address or on a pseudo-terminal. It prints the bus setting that reaches it
// (prologix:tcp:127.0.0.1:PORT or prologix:serial:/dev/pts/N) on standard
// output, then serves the program's sessions one after another. Settings and
// faults: sim/SCENARIOS.md.

#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "../round_trip.hpp"
#include "controller.hpp"

namespace {

using Clock = std::chrono::steady_clock;

constexpr const char* kUsage =
    "usage: acq3091-prologix-sim (--tcp PORT | --pty) [--ar488] [--once] [--until-stdin-closes]\n"
    "         [--silent] [--boot-ms MS] [--delay-ms MS] [--baud BAUD]\n"
    "         [--chunk BYTES] [--chunk-pause-us US] [--drop-after BYTES]\n"
    "         [--hang-up-after-setup] [--round-trip-us US]\n";

struct Options {
  bool pty = false;
  int tcp_port = -1;
  sim::Dialect dialect = sim::Dialect::kPrologix;
  bool once = false;
  bool until_stdin_closes = false;
  bool silent = false;      // takes every byte and answers nothing
  long boot_ms = 0;         // deaf for this long when a session starts
  long delay_ms = 0;        // before each line it carries out
  long baud = 0;            // its answers paced as on a line of this rate
  long chunk = 0;           // its answers sent in pieces of this size...
  long chunk_pause_us = 300;  // ...with this pause after each
  long drop_after = -1;     // closes the line after this many bytes of the instrument's
  bool hang_up_after_setup = false;  // closes the line once it has told its address
  long round_trip_us = 0;   // a line is carried out this long after it came
};

bool ParseOptions(int argc, char** argv, Options& options) {
  // The options that stand alone, and those followed by a number.
  static const std::pair<const char*, bool Options::*> kFlags[] = {
      {"--pty", &Options::pty},
      {"--once", &Options::once},
      {"--until-stdin-closes", &Options::until_stdin_closes},
      {"--silent", &Options::silent},
      {"--hang-up-after-setup", &Options::hang_up_after_setup}};
  static const std::pair<const char*, long Options::*> kNumbers[] = {
      {"--boot-ms", &Options::boot_ms},
      {"--delay-ms", &Options::delay_ms},
      {"--baud", &Options::baud},
      {"--chunk", &Options::chunk},
      {"--chunk-pause-us", &Options::chunk_pause_us},
      {"--drop-after", &Options::drop_after},
      {"--round-trip-us", &Options::round_trip_us}};
  const auto named = [](const std::string& arg) {
    return [&arg](const auto& option) { return arg == option.first; };
  };
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    const bool has_value = i + 1 < argc;
    const auto* flag = std::find_if(std::begin(kFlags), std::end(kFlags), named(arg));
    const auto* number = std::find_if(std::begin(kNumbers), std::end(kNumbers), named(arg));
    if (arg == "--ar488") {
      options.dialect = sim::Dialect::kAr488;
    } else if (arg == "--tcp" && has_value) {
      options.tcp_port = std::atoi(argv[++i]);
    } else if (flag != std::end(kFlags)) {
      options.*(flag->second) = true;
    } else if (number != std::end(kNumbers) && has_value) {
      options.*(number->second) = std::atol(argv[++i]);
    } else {
      return false;
    }
  }
  return options.pty != (options.tcp_port >= 0);
}

// What the controller sends back, with the faults and the pace the options
// ask for.
class Output {
 public:
  static constexpr std::size_t kPacedPiece = 16;
  enum class Sent { kAll, kInterrupted, kGone, kDropped };

  Output(int fd, bool socket, const Options& options)
      : fd_(fd), socket_(socket), options_(options) {}

  // Bytes taken in while a line waited for its round trip: the program has
  // spoken, as much as bytes waiting on the line.
  void SetWaiting(const std::deque<std::string>* taken_in) { taken_in_ = taken_in; }

  // An answer to a read (`instrument_data`) gives way to whatever the program
  // sends meanwhile: the rest of it is abandoned, as a controller abandons a
  // read when its host speaks.
  // What the program has been sent reaches it; then the line can go.
  void HangUp() { LetTheProgramRead(); }

  Sent Send(const std::string& bytes, bool instrument_data) {
    line_free_at_ = std::max(line_free_at_, Clock::now());  // the line may have been idle
    std::size_t at = 0;
    while (at < bytes.size()) {
      std::size_t piece = bytes.size() - at;
      if (options_.chunk > 0) piece = std::min<std::size_t>(piece, options_.chunk);
      if (options_.baud > 0) piece = std::min<std::size_t>(piece, kPacedPiece);
      if (instrument_data && options_.drop_after >= 0) {
        const long left = options_.drop_after - data_sent_;
        if (static_cast<long>(piece) >= left) {
          WriteAll(bytes.data() + at, static_cast<std::size_t>(left), false);
          LetTheProgramRead();
          return Sent::kDropped;
        }
      }
      if (options_.baud > 0) {
        // A byte is there once its ten bits (start, eight data bits, stop)
        // have gone down the line.
        line_free_at_ += std::chrono::microseconds(static_cast<long long>(piece) * 10'000'000LL /
                                                   options_.baud);
        std::this_thread::sleep_until(line_free_at_);
      }
      const Sent sent = WriteAll(bytes.data() + at, piece, instrument_data);
      if (sent != Sent::kAll) return sent;
      at += piece;
      if (instrument_data) data_sent_ += static_cast<long>(piece);
      if (options_.chunk > 0 && at < bytes.size()) {
        std::this_thread::sleep_for(std::chrono::microseconds(options_.chunk_pause_us));
      }
    }
    return Sent::kAll;
  }

 private:
  // A terminal's hangup throws away what the program has not read: give it
  // the time to take the bytes before the line goes.
  static void LetTheProgramRead() { std::this_thread::sleep_for(std::chrono::milliseconds(200)); }

  Sent WriteAll(const char* data, std::size_t size, bool interruptible) {
    while (size > 0) {
      pollfd wanted{fd_, static_cast<short>(POLLOUT | (interruptible ? POLLIN : 0)), 0};
      if (poll(&wanted, 1, -1) < 0) {
        if (errno == EINTR) continue;
        return Sent::kGone;
      }
      if (interruptible && ((wanted.revents & POLLIN) != 0 ||
                            (taken_in_ != nullptr && !taken_in_->empty()))) {
        return Sent::kInterrupted;
      }
      if ((wanted.revents & POLLOUT) == 0) return Sent::kGone;
      const ssize_t n = socket_ ? send(fd_, data, size, MSG_NOSIGNAL) : write(fd_, data, size);
      if (n < 0 && (errno == EINTR || errno == EAGAIN)) continue;
      if (n <= 0) return Sent::kGone;
      data += n;
      size -= static_cast<std::size_t>(n);
    }
    return Sent::kAll;
  }

  int fd_;
  bool socket_;
  const Options& options_;
  const std::deque<std::string>* taken_in_ = nullptr;
  Clock::time_point line_free_at_;
  long data_sent_ = 0;
};

// Waits up to `ms` (-1: no limit) for bytes; 0 when the other end has gone.
ssize_t ReadSome(int fd, char* buffer, std::size_t size, int ms) {
  pollfd wanted{fd, POLLIN, 0};
  const int ready = poll(&wanted, 1, ms);
  if (ready == 0) {
    errno = EAGAIN;
    return -1;
  }
  const ssize_t n = read(fd, buffer, size);
  return n < 0 && errno != EAGAIN && errno != EINTR ? 0 : n;
}

// Serves one session of the program on `fd`, starting with the bytes it has
// sent already. Returns true when the controller dropped the line.
bool Serve(int fd, bool socket, const Options& options, std::string received) {
  fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) | O_NONBLOCK);
  sim::Controller controller(options.dialect);
  controller.Open(sim::ParseScenario(std::getenv("ACQ3091_SIM")));
  controller.Log("open");
  Output output(fd, socket, options);
  sim::LineReader reader;
  char buffer[4096];

  if (options.boot_ms > 0) {
    received.clear();
    const auto awake = Clock::now() + std::chrono::milliseconds(options.boot_ms);
    while (Clock::now() < awake) {
      const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(awake - Clock::now());
      if (ReadSome(fd, buffer, sizeof buffer, static_cast<int>(left.count()) + 1) == 0) {
        controller.Log("close");
        return false;
      }
    }
  }
  // What came while a line waited for its round trip, to be read next.
  sim::RoundTrip round_trip(options.round_trip_us);
  round_trip.Arrived(received.size());
  std::deque<std::string> taken_in;
  output.SetWaiting(&taken_in);
  std::uint64_t stream_end = received.size();
  for (;;) {
    std::vector<sim::Line> lines;
    if (!options.silent) reader.Add(received.data(), received.size(), lines);
    const auto due = round_trip.DueFor(stream_end - 1);
    for (const sim::Line& line : lines) {
      round_trip.WaitUntil(fd, due, [&taken_in](const char* bytes, std::size_t size) {
        taken_in.emplace_back(bytes, size);
      });
      if (options.delay_ms > 0) {
        std::this_thread::sleep_for(std::chrono::milliseconds(options.delay_ms));
      }
      const bool reads = line.command ? line.bytes.rfind("++read", 0) == 0 : true;
      const Output::Sent sent = output.Send(controller.Execute(line), reads);
      if (sent == Output::Sent::kInterrupted) {
        controller.Log("interrupted");
      } else if (sent != Output::Sent::kAll) {
        controller.Log(sent == Output::Sent::kDropped ? "drop" : "close");
        return sent == Output::Sent::kDropped;
      }
      if (options.hang_up_after_setup && line.command && line.bytes == "++addr") {
        output.HangUp();
        controller.Log("drop");
        return true;
      }
    }
    if (!taken_in.empty()) {
      received = std::move(taken_in.front());
      taken_in.pop_front();
    } else {
      const ssize_t n = ReadSome(fd, buffer, sizeof buffer, -1);
      if (n == 0) {
        controller.Log("close");
        return false;
      }
      received.assign(buffer, n > 0 ? static_cast<std::size_t>(n) : 0);
      round_trip.Arrived(received.size());
    }
    stream_end += received.size();
  }
}

// True when standard input has ended and the options say to stop with it.
bool StdinClosed(const Options& options, int ms) {
  if (!options.until_stdin_closes) {
    if (ms > 0) std::this_thread::sleep_for(std::chrono::milliseconds(ms));
    return false;
  }
  pollfd wanted{STDIN_FILENO, POLLIN, 0};
  if (poll(&wanted, 1, ms) <= 0) return false;
  char byte;
  return read(STDIN_FILENO, &byte, 1) <= 0;
}

int ServeTcp(const Options& options) {
  const int listener = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  const int on = 1;
  setsockopt(listener, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  address.sin_port = htons(static_cast<uint16_t>(options.tcp_port));
  socklen_t length = sizeof address;
  if (listener < 0 || bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
      listen(listener, 4) != 0 ||
      getsockname(listener, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
    std::perror("acq3091-prologix-sim");
    return 1;
  }
  std::printf("prologix:tcp:127.0.0.1:%d\n", ntohs(address.sin_port));
  std::fflush(stdout);
  for (;;) {
    pollfd wanted{listener, POLLIN, 0};
    if (poll(&wanted, 1, 20) <= 0) {
      if (StdinClosed(options, 0)) return 0;
      continue;
    }
    const int connection = accept4(listener, nullptr, nullptr, SOCK_CLOEXEC);
    if (connection < 0) continue;
    setsockopt(connection, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
    Serve(connection, true, options, std::string());
    close(connection);
    if (options.once) return 0;
  }
}

// A fresh terminal for each session, its name printed when it is ready: a
// program that opens the terminal again at once could otherwise be taken for
// the session before it.
int ServePty(const Options& options) {
  for (;;) {
    const int master = posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
    termios raw{};
    if (master < 0 || grantpt(master) != 0 || unlockpt(master) != 0 ||
        tcgetattr(master, &raw) != 0) {
      std::perror("acq3091-prologix-sim");
      return 1;
    }
    cfmakeraw(&raw);
    tcsetattr(master, TCSANOW, &raw);
    std::printf("prologix:serial:%s\n", ptsname(master));
    std::fflush(stdout);
    char buffer[4096];
    for (;;) {
      // While nobody has the terminal open, its master reads nothing but errors.
      pollfd wanted{master, POLLIN, 0};
      const int ready = poll(&wanted, 1, 20);
      const ssize_t n = ready > 0 ? read(master, buffer, sizeof buffer) : -1;
      if (n > 0) {
        Serve(master, false, options, std::string(buffer, static_cast<std::size_t>(n)));
        break;
      }
      if (StdinClosed(options, ready > 0 ? 5 : 0)) return 0;
    }
    close(master);
    if (options.once) return 0;
  }
}

}  // namespace

int main(int argc, char** argv) {
  Options options;
  if (!ParseOptions(argc, argv, options)) {
    std::fputs(kUsage, stderr);
    return 2;
  }
  std::signal(SIGPIPE, SIG_IGN);
  return options.pty ? ServePty(options) : ServeTcp(options);
}
