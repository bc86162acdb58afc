// SPDX-License-Identifier: MIT
// The line to the controller on Windows: a COM port through the comm API, or
// a TCP socket through Winsock.

#if defined(_WIN32)

#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <winsock2.h>
#include <ws2tcpip.h>
#include <windows.h>

#include <algorithm>
#include <string>

#include "common/wide_text.hpp"
#include "gpib/byte_port.hpp"

namespace acq {
namespace {

// Opens the line to the controller as a COM port or a TCP socket and hands it to a BytePort that
// owns and closes it. OpenSerialPort sets the port raw before ComPort takes it, and ComPort turns
// the deadline into comm timeouts just before each read or write. OpenTcpPort starts Winsock,
// resolves the host and gives the first socket that connects to SocketPort. That socket is
// non-blocking: SocketPort tries recv or send first and waits in select only when the call would
// block.
constexpr DWORD kLongestWait = MAXDWORD - 1;  // MAXDWORD itself means something else to the comm API

// What is left until the deadline, in milliseconds.
DWORD Remaining(Deadline deadline) {
  // No limit becomes 4294967294 ms, about 49.7 days, for the comm calls; WaitFor gives select no
  // limit at all instead.
  if (deadline == Deadline::max()) {
    return kLongestWait;
  }
  const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now()).count();
  // Because of the rounding up, 0 comes only once the deadline has been reached.
  return left <= 0 ? 0 : static_cast<DWORD>(std::min<long long>(left, kLongestWait));
}

PortResult Failed(std::size_t bytes, int system_error) {
  return {PortResult::Status::kFailed, bytes, system_error};
}

PortResult TimedOut(std::size_t bytes) { return {PortResult::Status::kTimedOut, bytes, 0}; }

// Keeps each count within DWORD and int. The Write loops send the rest: 3000000 bytes go as
// 1048576, 1048576 and 902848 when each call takes its whole chunk.
DWORD Chunk(std::size_t size) { return static_cast<DWORD>(std::min<std::size_t>(size, 1 << 20)); }

class ComPort final : public BytePort {
 public:
  explicit ComPort(HANDLE handle) : handle_(handle) {}
  ~ComPort() override {
    // Waits for bytes still in the output buffer to go out; closing first could lose them.
    FlushFileBuffers(handle_);
    CloseHandle(handle_);
  }
  ComPort(const ComPort&) = delete;
  ComPort& operator=(const ComPort&) = delete;

  PortResult Write(const char* data, std::size_t size, Deadline deadline) override {
    std::size_t written = 0;
    while (written < size) {
      const DWORD wait = Remaining(deadline);
      // A zero in WriteTotalTimeoutConstant would mean no time-out, so a spent deadline must not
      // reach SetCommTimeouts.
      if (wait == 0) {
        return TimedOut(written);
      }
      COMMTIMEOUTS timeouts{};
      timeouts.WriteTotalTimeoutConstant = wait;
      DWORD moved = 0;
      if (!SetCommTimeouts(handle_, &timeouts) ||
          !WriteFile(handle_, data + written, Chunk(size - written), &moved, nullptr)) {
        return Failed(written, static_cast<int>(GetLastError()));
      }
      written += moved;
      // A WriteFile that times out still succeeds, with a smaller count. A partial count goes
      // round again with the wait that remains; zero ends the write.
      if (moved == 0) {
        return TimedOut(written);
      }
    }
    return {PortResult::Status::kDone, written, 0};
  }

  PortResult Read(char* buffer, std::size_t size, Deadline deadline) override {
    // Back as soon as one byte is there, or when the wait runs out; with no
    // wait left, back at once with what is there.
    COMMTIMEOUTS timeouts{};
    timeouts.ReadIntervalTimeout = MAXDWORD;
    const DWORD wait = Remaining(deadline);
    if (wait > 0) {
      // The comm API waits for a first byte in this way only when the constant lies above 0 and
      // below MAXDWORD, hence kLongestWait and the test of `wait`.
      timeouts.ReadTotalTimeoutMultiplier = MAXDWORD;
      timeouts.ReadTotalTimeoutConstant = wait;
    }
    DWORD moved = 0;
    if (!SetCommTimeouts(handle_, &timeouts) ||
        !ReadFile(handle_, buffer, Chunk(size), &moved, nullptr)) {
      return Failed(0, static_cast<int>(GetLastError()));
    }
    if (moved == 0) {
      return TimedOut(0);
    }
    return {PortResult::Status::kDone, moved, 0};
  }

  void DropInput() override { PurgeComm(handle_, PURGE_RXCLEAR); }

 private:
  HANDLE handle_;
};

}  // namespace

std::unique_ptr<BytePort> OpenSerialPort(const BusChoice& bus, int& system_error) {
  // COM10 and above open only by their device path; so does every other.
  std::string name = bus.device;
  // rfind from position 0 tests the start alone: COM3 becomes \\.\COM3, and a name that already
  // has the prefix stays as it is.
  if (name.rfind("\\\\.\\", 0) != 0) {
    name = "\\\\.\\" + name;
  }
  // Share mode 0 keeps the port to this handle alone. Without FILE_FLAG_OVERLAPPED, ReadFile and
  // WriteFile block until done or timed out, which ComPort relies on.
  HANDLE handle = CreateFileW(WideFromCodePage(name, CP_ACP).c_str(), GENERIC_READ | GENERIC_WRITE,
                              0, nullptr, OPEN_EXISTING, 0, nullptr);
  if (handle == INVALID_HANDLE_VALUE) {
    system_error = static_cast<int>(GetLastError());
    return nullptr;
  }
  DCB settings{};
  settings.DCBlength = sizeof settings;
  if (GetCommState(handle, &settings)) {
    // Raw 8N1 without flow control; DTR and RTS up, as a terminal has them.
    settings.BaudRate = static_cast<DWORD>(bus.baud);
    settings.ByteSize = 8;
    settings.Parity = NOPARITY;
    settings.StopBits = ONESTOPBIT;
    settings.fBinary = TRUE;
    settings.fParity = FALSE;
    settings.fOutxCtsFlow = FALSE;
    settings.fOutxDsrFlow = FALSE;
    settings.fDtrControl = DTR_CONTROL_ENABLE;
    settings.fDsrSensitivity = FALSE;
    settings.fOutX = FALSE;
    settings.fInX = FALSE;
    settings.fErrorChar = FALSE;
    settings.fNull = FALSE;
    settings.fRtsControl = RTS_CONTROL_ENABLE;
    // If set, a line error would stop further reads and writes until ClearCommError is called.
    settings.fAbortOnError = FALSE;
    if (SetCommState(handle, &settings)) {
      PurgeComm(handle, PURGE_RXCLEAR | PURGE_TXCLEAR);
      return std::make_unique<ComPort>(handle);
    }
  }
  // Either state call may have failed; the error is read before CloseHandle can replace it.
  system_error = static_cast<int>(GetLastError());
  CloseHandle(handle);
  return nullptr;
}

namespace {

// Waits until the socket can be read (`for_reading`) or written, or the
// deadline; 1 ready, 0 the time ran out, -1 failed.
int WaitFor(SOCKET socket, bool for_reading, Deadline deadline) {
  fd_set ready;
  FD_ZERO(&ready);
  FD_SET(socket, &ready);
  // Winsock reports a refused connection here and not as writable; without this set, Connect would
  // wait out its whole deadline.
  fd_set failed;
  FD_ZERO(&failed);
  FD_SET(socket, &failed);
  const DWORD wait = Remaining(deadline);
  // 2500 ms becomes 2 s and 500000 microseconds.
  timeval limit{static_cast<long>(wait / 1000), static_cast<long>((wait % 1000) * 1000)};
  const int count = select(0, for_reading ? &ready : nullptr, for_reading ? nullptr : &ready,
                           &failed, deadline == Deadline::max() ? nullptr : &limit);
  return count == SOCKET_ERROR ? -1 : count;
}

class SocketPort final : public BytePort {
 public:
  explicit SocketPort(SOCKET socket) : socket_(socket) {}
  ~SocketPort() override { closesocket(socket_); }
  SocketPort(const SocketPort&) = delete;
  SocketPort& operator=(const SocketPort&) = delete;

  PortResult Write(const char* data, std::size_t size, Deadline deadline) override {
    std::size_t written = 0;
    // A controller that has closed its end takes nothing more: a write then
    // fails at once rather than vanishing into the socket's buffer.
    char next;
    // MSG_PEEK leaves the byte for Read. Zero means an orderly close; an open line with nothing to
    // read gives SOCKET_ERROR and passes, and other errors are left for send to report.
    if (recv(socket_, &next, 1, MSG_PEEK) == 0) {
      return Failed(written, WSAECONNRESET);
    }
    while (written < size) {
      const int sent = send(socket_, data + written, static_cast<int>(Chunk(size - written)), 0);
      if (sent > 0) {
        written += static_cast<std::size_t>(sent);
        continue;
      }
      if (sent == SOCKET_ERROR && WSAGetLastError() != WSAEWOULDBLOCK) {
        return Failed(written, WSAGetLastError());
      }
      const int ready = WaitFor(socket_, false, deadline);
      if (ready < 0) {
        return Failed(written, WSAGetLastError());
      }
      if (ready == 0) {
        return TimedOut(written);
      }
    }
    return {PortResult::Status::kDone, written, 0};
  }

  PortResult Read(char* buffer, std::size_t size, Deadline deadline) override {
    for (;;) {
      // Tried before the wait, so bytes already there are returned even when the deadline has
      // passed.
      const int got = recv(socket_, buffer, static_cast<int>(Chunk(size)), 0);
      if (got > 0) {
        return {PortResult::Status::kDone, static_cast<std::size_t>(got), 0};
      }
      if (got == 0) {
        return Failed(0, WSAECONNRESET);
      }
      if (WSAGetLastError() != WSAEWOULDBLOCK) {
        return Failed(0, WSAGetLastError());
      }
      const int ready = WaitFor(socket_, true, deadline);
      if (ready < 0) {
        return Failed(0, WSAGetLastError());
      }
      if (ready == 0) {
        return TimedOut(0);
      }
    }
  }

  void DropInput() override {
    char chunk[4096];
    // Ends when recv would block or the line is closed; on a blocking socket it would hang here.
    while (recv(socket_, chunk, sizeof chunk, 0) > 0) {
    }
  }

 private:
  SOCKET socket_;
};

// Connects one non-blocking socket within the deadline.
SOCKET Connect(const addrinfo& address, Deadline deadline, int& system_error) {
  SOCKET connected = socket(address.ai_family, SOCK_STREAM, IPPROTO_TCP);
  if (connected == INVALID_SOCKET) {
    system_error = WSAGetLastError();
    return INVALID_SOCKET;
  }
  u_long non_blocking = 1;
  // Set before connect, which then returns with WSAEWOULDBLOCK and leaves the waiting to WaitFor.
  ioctlsocket(connected, FIONBIO, &non_blocking);
  if (connect(connected, address.ai_addr, static_cast<int>(address.ai_addrlen)) == 0) {
    return connected;
  }
  if (WSAGetLastError() == WSAEWOULDBLOCK) {
    const int ready = WaitFor(connected, false, deadline);
    int error = 0;
    int length = sizeof error;
    // Ready covers failure too, through the `failed` set, so SO_ERROR decides.
    if (ready > 0 && getsockopt(connected, SOL_SOCKET, SO_ERROR, reinterpret_cast<char*>(&error),
                                &length) == 0 && error == 0) {
      return connected;
    }
    system_error = ready == 0 ? WSAETIMEDOUT : ready < 0 ? WSAGetLastError() : error;
  } else {
    system_error = WSAGetLastError();
  }
  closesocket(connected);
  return INVALID_SOCKET;
}

}  // namespace

std::unique_ptr<BytePort> OpenTcpPort(const BusChoice& bus, Deadline deadline, int& system_error) {
  // Runs once, at the first call, and keeps its result: after a failed start, later calls fail
  // with the same number.
  static const int started = [] {
    WSADATA data;
    return WSAStartup(MAKEWORD(2, 2), &data);
  }();
  if (started != 0) {
    system_error = started;
    return nullptr;
  }
  addrinfo hints{};
  hints.ai_family = AF_UNSPEC;
  hints.ai_socktype = SOCK_STREAM;
  hints.ai_protocol = IPPROTO_TCP;
  addrinfo* addresses = nullptr;
  const int found = getaddrinfo(bus.device.c_str(), std::to_string(bus.port).c_str(), &hints,
                                &addresses);
  if (found != 0) {
    system_error = found;
    return nullptr;
  }
  SOCKET connected = INVALID_SOCKET;
  // Stops at the first address that connects; all share one deadline, and system_error keeps the
  // last failure.
  for (const addrinfo* address = addresses; address != nullptr && connected == INVALID_SOCKET;
       address = address->ai_next) {
    connected = Connect(*address, deadline, system_error);
  }
  freeaddrinfo(addresses);
  if (connected == INVALID_SOCKET) {
    return nullptr;
  }
  // Commands are short and each waits for the one before: no coalescing.
  const BOOL on = TRUE;
  setsockopt(connected, IPPROTO_TCP, TCP_NODELAY, reinterpret_cast<const char*>(&on), sizeof on);
  return std::make_unique<SocketPort>(connected);
}

int TimedOutErrorNumber() { return ERROR_TIMEOUT; }

int ClosedErrorNumber(const BusChoice& bus) {
  return bus.kind == BusChoice::Kind::kTcp ? WSAECONNRESET : ERROR_DEVICE_NOT_CONNECTED;
}

}  // namespace acq

#endif
