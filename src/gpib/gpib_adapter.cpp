#include "gpib/gpib_adapter.hpp"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "gpib/gpib_driver.hpp"
#include "gpib/prologix_controller.hpp"

namespace acq {
namespace {

constexpr std::int32_t kTmo = 0x4000;
constexpr std::int32_t kCmpl = 0x0100;
constexpr std::int32_t kEdvr = 0;
constexpr std::int32_t kEarg = 4;
constexpr std::int32_t kEabo = 6;
constexpr std::int32_t kEneb = 7;
constexpr std::int32_t kEcap = 11;
constexpr int kDescriptor = 1;

// The driver's timeout codes 0 (none) to 17 (1000 s), in microseconds.
constexpr long long kTimeoutMicros[] = {
    0,      10,      30,       100,       300,       1000,       3000,        10000,       30000,
    100000, 300000,  1000000,  3000000,   10000000,  30000000,   100000000,   300000000,   1000000000};
constexpr int kHighestTimeoutCode = 17;

std::int32_t status_word = 0;
std::int32_t error_code = 0;
std::int32_t byte_count = 0;

BusChoice adapter_bus;
std::unique_ptr<PrologixController> controller;
std::chrono::microseconds call_timeout{0};
long read_commands = 0;  // of the last port, kept once it is closed

int Finish(std::int32_t status, std::int32_t error, long long count) {
  status_word = status;
  error_code = error;
  byte_count = static_cast<std::int32_t>(count);
  return status;
}

// The driver's system error: the platform's error number in the count.
int FailSystem(int system_error) { return Finish(ERR, kEdvr, system_error); }

Deadline CallDeadline() {
  return call_timeout.count() > 0 ? Clock::now() + call_timeout : Deadline::max();
}

bool Open(int ud) { return ud == kDescriptor && controller != nullptr; }

// The status of a call from what the line did: `done_count` bytes moved when
// it succeeded; a timeout counts the bytes it moved when `count_on_timeout`.
int Outcome(const PortResult& result, long long done_count, bool count_on_timeout) {
  switch (result.status) {
    case PortResult::Status::kDone:
      return Finish(kCmpl, 0, done_count);
    case PortResult::Status::kTimedOut:
      return Finish(ERR | kTmo | kCmpl, kEabo,
                    count_on_timeout ? static_cast<long long>(result.bytes) : 0);
    case PortResult::Status::kFailed:
      break;
  }
  return FailSystem(result.system_error);
}

void Close() {
  if (controller != nullptr) {
    read_commands = controller->ReadCommands();
    controller.reset();
  }
}

int GPIB_CALL AdapterIbdev(int board, int pad, int sad, int tmo, int eot, int eos) {
  Close();  // a port that an earlier transfer left open
  if (board != 0) {
    Finish(ERR, kEneb, 0);
    return -1;
  }
  if (pad < 0 || pad > 30 || (sad != 0 && (sad < 0x60 || sad > 0x7E)) || tmo < 0 ||
      tmo > kHighestTimeoutCode) {
    Finish(ERR, kEarg, 0);
    return -1;
  }
  if (eos != 0) {
    Finish(ERR, kEcap, 0);  // reads end at EOI only
    return -1;
  }
  call_timeout = std::chrono::microseconds(kTimeoutMicros[tmo]);
  const Deadline deadline = CallDeadline();
  int system_error = 0;
  std::unique_ptr<BytePort> port = OpenBytePort(adapter_bus, deadline, system_error);
  if (port == nullptr) {
    FailSystem(system_error);
    return -1;
  }
  auto opened = std::make_unique<PrologixController>(std::move(port));
  const PortResult configured = opened->Configure({pad, sad, eot != 0}, deadline);
  if (configured.status != PortResult::Status::kDone) {
    FailSystem(configured.status == PortResult::Status::kFailed ? configured.system_error
                                                                 : TimedOutErrorNumber());
    return -1;
  }
  controller = std::move(opened);
  read_commands = 0;
  Finish(kCmpl, 0, 0);
  return kDescriptor;
}

int GPIB_CALL AdapterIbclr(int ud) {
  if (!Open(ud)) return FailSystem(0);
  return Outcome(controller->Clear(CallDeadline()), 0, false);
}

int GPIB_CALL AdapterIbonl(int ud, int online) {
  if (!Open(ud)) return FailSystem(0);
  if (online != 0) return Finish(kCmpl, 0, 0);
  const PortResult local = controller->Command("++loc", CallDeadline());
  Close();
  return Outcome(local, 0, false);
}

int GPIB_CALL AdapterIbrd(int ud, void* buffer, GpibCount count) {
  const auto size = static_cast<long long>(count);
  if (!Open(ud)) return FailSystem(0);
  if (size < 0 || (buffer == nullptr && size > 0)) return Finish(ERR, kEarg, 0);
  const PortResult read = controller->ReadData(static_cast<char*>(buffer),
                                               static_cast<std::size_t>(size), CallDeadline());
  return Outcome(read, static_cast<long long>(read.bytes), true);
}

int GPIB_CALL AdapterIbwrt(int ud, const void* buffer, GpibCount count) {
  const auto size = static_cast<long long>(count);
  if (!Open(ud)) return FailSystem(0);
  if (size < 0 || (buffer == nullptr && size > 0)) return Finish(ERR, kEarg, 0);
  const std::string_view bytes(static_cast<const char*>(buffer), static_cast<std::size_t>(size));
  return Outcome(controller->WriteData(bytes, CallDeadline()), size, false);
}

int GPIB_CALL AdapterIbrsp(int ud, char* poll_byte) {
  if (!Open(ud)) return FailSystem(0);
  if (poll_byte == nullptr) return Finish(ERR, kEarg, 0);
  std::string answer;
  const PortResult asked = controller->Query("++spoll", answer, CallDeadline());
  if (asked.status != PortResult::Status::kDone) {
    return Outcome(asked, 0, false);
  }
  int value = 0;
  if (answer.empty() || answer.size() > 3 ||
      answer.find_first_not_of("0123456789") != std::string::npos ||
      (value = std::stoi(answer)) > 255) {
    return FailSystem(0);  // not a poll byte: not a controller we understand
  }
  *poll_byte = static_cast<char>(value);
  return Finish(kCmpl, 0, 0);
}

int GPIB_CALL AdapterIbtrg(int ud) {
  if (!Open(ud)) return FailSystem(0);
  return Outcome(controller->Command("++trg", CallDeadline()), 0, false);
}

// Every call of the adapter completes before it returns: nothing to wait for.
int GPIB_CALL AdapterIbwait(int ud, int) {
  if (!Open(ud)) return FailSystem(0);
  return Finish(kCmpl, 0, 0);
}

}  // namespace

void BindAdapter(const BusChoice& bus) {
  adapter_bus = bus;
  ibclr = &AdapterIbclr;
  ibdev = &AdapterIbdev;
  ibonl = &AdapterIbonl;
  ibrd = &AdapterIbrd;
  ibrsp = &AdapterIbrsp;
  ibtrg = &AdapterIbtrg;
  ibwait = &AdapterIbwait;
  ibwrt = &AdapterIbwrt;
  IbstaSource = StatusSource{&status_word, nullptr};
  IberrSource = StatusSource{&error_code, nullptr};
  IbcntSource = StatusSource{&byte_count, nullptr};
}

bool AdapterBound() { return ibdev == &AdapterIbdev; }

void CloseAdapterPort() { Close(); }

long AdapterReadCommands() {
  return controller != nullptr ? controller->ReadCommands() : read_commands;
}

}  // namespace acq
