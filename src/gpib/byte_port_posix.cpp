// SPDX-License-Identifier: MIT
// The line to the controller on Linux: a tty in raw mode, or a TCP socket.

#if !defined(_WIN32)

#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <string>

#include "gpib/byte_port.hpp"

namespace acq {
namespace {

// What poll waits, in milliseconds, until the deadline (-1: no limit).
int PollMilliseconds(Deadline deadline) {
  if (deadline == Deadline::max()) {
    return -1;
  }
  // Rounded up, so 0.4 ms left waits 1 ms; cut to 0, poll could report a time-out before the
  // deadline. A deadline already past gives 0, and poll still looks once without waiting.
  const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now()).count();
  return left <= 0 ? 0 : left > INT_MAX ? INT_MAX : static_cast<int>(left);
}

PortResult Failed(std::size_t bytes, int system_error) {
  return {PortResult::Status::kFailed, bytes, system_error};
}

// Owns `fd`, which both opening functions make non-blocking: reads and writes return at once, and
// poll alone does the waiting.
class DescriptorPort final : public BytePort {
 public:
  DescriptorPort(int fd, bool socket, int closed_error)
      : fd_(fd), socket_(socket), closed_error_(closed_error) {}
  ~DescriptorPort() override { close(fd_); }
  DescriptorPort(const DescriptorPort&) = delete;
  DescriptorPort& operator=(const DescriptorPort&) = delete;

  PortResult Write(const char* data, std::size_t size, Deadline deadline) override {
    std::size_t written = 0;
    if (socket_ && PeerHasClosed()) {
      return Failed(written, closed_error_);
    }
    while (written < size) {
      // MSG_NOSIGNAL turns a broken connection into EPIPE without raising SIGPIPE; a tty takes
      // plain write, since send works on sockets only.
      const ssize_t n = socket_ ? send(fd_, data + written, size - written, MSG_NOSIGNAL)
                                : write(fd_, data + written, size - written);
      if (n > 0) {
        written += static_cast<std::size_t>(n);
        continue;
      }
      if (n < 0 && errno == EINTR) {
        continue;
      }
      // A full output buffer is no failure: it goes on to poll, the one place where the deadline
      // counts.
      if (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK) {
        return Failed(written, errno);
      }
      pollfd wanted{fd_, POLLOUT, 0};
      const int ready = poll(&wanted, 1, PollMilliseconds(deadline));
      if (ready < 0 && errno != EINTR) {
        return Failed(written, errno);
      }
      // Bytes already taken are reported: 10 of 25 sent at the deadline gives kTimedOut with
      // `bytes` 10.
      if (ready == 0) {
        return {PortResult::Status::kTimedOut, written, 0};
      }
      // poll reports a hang-up or an error unasked; without POLLOUT there is no room to write
      // into, and looping could spin.
      if (ready > 0 && (wanted.revents & POLLOUT) == 0) {
        return Failed(written, closed_error_);
      }
    }
    return {PortResult::Status::kDone, written, 0};
  }

  PortResult Read(char* buffer, std::size_t size, Deadline deadline) override {
    for (;;) {
      pollfd wanted{fd_, POLLIN, 0};
      const int ready = poll(&wanted, 1, PollMilliseconds(deadline));
      if (ready < 0) {
        if (errno == EINTR) continue;
        return Failed(0, errno);
      }
      if (ready == 0) {
        return {PortResult::Status::kTimedOut, 0, 0};
      }
      const ssize_t n = read(fd_, buffer, size);
      if (n > 0) {
        return {PortResult::Status::kDone, static_cast<std::size_t>(n), 0};
      }
      // poll has just found the descriptor ready, so zero bytes is taken as the end of the line,
      // not as an empty buffer.
      if (n == 0) {
        return Failed(0, closed_error_);
      }
      if (errno != EINTR && errno != EAGAIN && errno != EWOULDBLOCK) {
        return Failed(0, errno);
      }
      // Nothing to read, yet poll woke for a hang-up or an error: it would return at once each
      // time, and the loop would spin.
      if ((wanted.revents & (POLLHUP | POLLERR)) != 0 && (wanted.revents & POLLIN) == 0) {
        return Failed(0, closed_error_);
      }
    }
  }

  void DropInput() override {
    // tcflush empties a tty's input queue; a socket is read dry by the loop below. As the
    // descriptor is non-blocking, read fails with EAGAIN once nothing is left, which ends the
    // loop.
    if (!socket_) {
      tcflush(fd_, TCIFLUSH);
    }
    char chunk[4096];
    while (read(fd_, chunk, sizeof chunk) > 0) {
    }
  }

 private:
  // A controller that has closed its end takes nothing more: a write then
  // fails at once rather than vanishing into the socket's buffer.
  bool PeerHasClosed() const {
    // POLLRDHUP has to be asked for, while POLLHUP and POLLERR come unasked. The zero wait makes
    // this a look at the present state.
    pollfd wanted{fd_, POLLRDHUP, 0};
    return poll(&wanted, 1, 0) > 0 && (wanted.revents & (POLLRDHUP | POLLHUP | POLLERR)) != 0;
  }

  int fd_;
  bool socket_;
  int closed_error_;
};

// termios takes the B constants, not the rates as numbers, so only listed rates pass: 9600 gives
// B9600, 12345 gives false and leaves `speed` alone.
bool SpeedOf(long baud, speed_t& speed) {
  static constexpr struct {
    long baud;
    speed_t speed;
  } kSpeeds[] = {{1200, B1200},       {2400, B2400},       {4800, B4800},
                 {9600, B9600},       {19200, B19200},     {38400, B38400},
                 {57600, B57600},     {115200, B115200},   {230400, B230400},
                 {460800, B460800},   {500000, B500000},   {576000, B576000},
                 {921600, B921600},   {1000000, B1000000}, {1500000, B1500000},
                 {2000000, B2000000}, {3000000, B3000000}, {4000000, B4000000}};
  for (const auto& entry : kSpeeds) {
    if (entry.baud == baud) {
      speed = entry.speed;
      return true;
    }
  }
  return false;
}

}  // namespace

std::unique_ptr<BytePort> OpenSerialPort(const BusChoice& bus, int& system_error) {
  // O_NOCTTY keeps the line from becoming the process's controlling terminal, O_NONBLOCK keeps
  // open from waiting for a carrier, and O_CLOEXEC keeps the descriptor from programs executed
  // later.
  const int fd = open(bus.device.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) {
    system_error = errno;
    return nullptr;
  }
  termios settings{};
  speed_t speed = B0;
  if (tcgetattr(fd, &settings) != 0) {
    system_error = errno;
  } else if (!SpeedOf(bus.baud, speed)) {
    system_error = EINVAL;
  } else {
    // Raw 8N1, no flow control, no modem lines' say: nothing is added to or
    // taken from the bytes.
    cfmakeraw(&settings);
    settings.c_cflag |= CLOCAL | CREAD;
    settings.c_cflag &= ~(CRTSCTS | CSTOPB | PARENB);
    // With both zero, the tty never holds a read back to gather bytes or time them;
    // DescriptorPort's poll does the waiting.
    settings.c_cc[VMIN] = 0;
    settings.c_cc[VTIME] = 0;
    if (cfsetispeed(&settings, speed) != 0 || cfsetospeed(&settings, speed) != 0 ||
        tcsetattr(fd, TCSANOW, &settings) != 0) {
      system_error = errno;
    } else {
      tcflush(fd, TCIOFLUSH);
      return std::make_unique<DescriptorPort>(fd, false, ClosedErrorNumber(bus));
    }
  }
  // Reached only on failure; system_error was taken before this, as close may change errno.
  close(fd);
  return nullptr;
}

namespace {

// Connects one socket within the deadline; -1 with the error otherwise.
int Connect(const addrinfo& address, Deadline deadline, int& system_error) {
  const int fd = socket(address.ai_family, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
  if (fd < 0) {
    system_error = errno;
    return -1;
  }
  if (connect(fd, address.ai_addr, address.ai_addrlen) == 0) {
    return fd;
  }
  // A connection under way makes the socket writable when it ends, well or badly, and SO_ERROR
  // tells which. A refused one gives ready 1 and error ECONNREFUSED.
  if (errno == EINPROGRESS) {
    pollfd wanted{fd, POLLOUT, 0};
    int ready;
    do {
      ready = poll(&wanted, 1, PollMilliseconds(deadline));
    } while (ready < 0 && errno == EINTR);
    int error = 0;
    socklen_t length = sizeof error;
    if (ready > 0 && getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &length) == 0 && error == 0) {
      return fd;
    }
    system_error = ready == 0 ? ETIMEDOUT : ready < 0 ? errno : error;
  } else {
    system_error = errno;
  }
  close(fd);
  return -1;
}

}  // namespace

std::unique_ptr<BytePort> OpenTcpPort(const BusChoice& bus, Deadline deadline, int& system_error) {
  addrinfo hints{};
  hints.ai_family = AF_UNSPEC;
  hints.ai_socktype = SOCK_STREAM;
  addrinfo* addresses = nullptr;
  const int found = getaddrinfo(bus.device.c_str(), std::to_string(bus.port).c_str(), &hints,
                                &addresses);
  if (found != 0) {
    // The resolver's own codes are not the system's: a name that leads
    // nowhere is an unreachable host.
    system_error = found == EAI_SYSTEM ? errno : EHOSTUNREACH;
    return nullptr;
  }
  int fd = -1;
  // Addresses are tried in order under the one deadline until one connects. If none does,
  // system_error is the last one's; a success after a failure leaves the earlier error there, so
  // the returned pointer tells success.
  for (const addrinfo* address = addresses; address != nullptr && fd < 0; address = address->ai_next) {
    fd = Connect(*address, deadline, system_error);
  }
  freeaddrinfo(addresses);
  if (fd < 0) {
    return nullptr;
  }
  // Commands are short and each waits for the one before: no coalescing.
  const int on = 1;
  setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
  return std::make_unique<DescriptorPort>(fd, true, ClosedErrorNumber(bus));
}

int TimedOutErrorNumber() { return ETIMEDOUT; }

int ClosedErrorNumber(const BusChoice& bus) {
  return bus.kind == BusChoice::Kind::kTcp ? ECONNRESET : EIO;
}

}  // namespace acq

#endif
