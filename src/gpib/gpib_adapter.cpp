// SPDX-License-Identifier: MIT
#include "gpib/gpib_adapter.hpp"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "gpib/gpib_bus.hpp"
#include "gpib/played_driver_calls.hpp"
#include "gpib/prologix_controller.hpp"

namespace acq {
namespace {

using namespace played;

// The driver's calls, played by a controller on the port that the setting
// names: ibdev opens the port and sets the controller up, ibonl's offline
// gives the instrument back to its front panel and closes the port.
class ControllerBus final : public GpibBus {
 public:
  ControllerBus(const BusChoice& setting, const ControllerTimes& times)
      : setting_(setting), times_(times) {}
  // The port closes, if still open, without "++loc".
  ~ControllerBus() override = default;

  int Ibdev(int board, int pad, int sad, int tmo, int eot, int eos) override;
  int Ibclr(int ud) override;
  int Ibonl(int ud, int online) override;
  int Ibrd(int ud, void* buffer, std::size_t count) override;
  int Ibwrt(int ud, const void* buffer, std::size_t count) override;
  BusStatus Status() const override { return status_; }
  void ReleaseAtFailure() override { Close(); }

  long ReadCommands() const {
    return controller_ != nullptr ? controller_->ReadCommands() : read_commands_;
  }

 private:
  int Finish(std::int32_t status, std::int32_t error, long long count) {
    status_ = {status, error, static_cast<std::int32_t>(count)};
    return status;
  }

  // The driver's system error: the platform's error number in the count.
  int FailSystem(int system_error) { return Finish(ERR, kEdvr, system_error); }

  Deadline CallDeadline() const {
    return call_timeout_.count() > 0 ? Clock::now() + call_timeout_ : Deadline::max();
  }

  bool Open(int ud) const { return ud == kDescriptor && controller_ != nullptr; }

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
    if (controller_ != nullptr) {
      read_commands_ = controller_->ReadCommands();
      controller_.reset();
    }
  }

  BusChoice setting_;
  ControllerTimes times_;
  BusStatus status_;
  std::unique_ptr<PrologixController> controller_;
  std::chrono::microseconds call_timeout_{0};
  long read_commands_ = 0;  // of the last port, kept once it is closed
};

int ControllerBus::Ibdev(int board, int pad, int sad, int tmo, int eot, int eos) {
  Close();  // a port that an earlier call left open
  if (const auto refusal = IbdevRefusal(board, pad, sad, tmo, eos)) {
    Finish(ERR, *refusal, 0);
    return -1;
  }
  call_timeout_ = CallTimeout(tmo, times_.call_limit);
  const Deadline deadline = CallDeadline();
  int system_error = 0;
  std::unique_ptr<BytePort> port = OpenBytePort(setting_, deadline, system_error);
  if (port == nullptr) {
    FailSystem(system_error);
    return -1;
  }
  auto opened = std::make_unique<PrologixController>(std::move(port), times_);
  const PortResult configured = opened->Configure({pad, sad, eot != 0}, deadline);
  if (configured.status != PortResult::Status::kDone) {
    FailSystem(configured.status == PortResult::Status::kFailed ? configured.system_error
                                                                 : TimedOutErrorNumber());
    return -1;
  }
  controller_ = std::move(opened);
  read_commands_ = 0;
  Finish(kCmpl, 0, 0);
  return kDescriptor;
}

int ControllerBus::Ibclr(int ud) {
  if (!Open(ud)) return FailSystem(0);
  return Outcome(controller_->Clear(CallDeadline()), 0, false);
}

int ControllerBus::Ibonl(int ud, int online) {
  if (!Open(ud)) return FailSystem(0);
  if (online != 0) return Finish(kCmpl, 0, 0);
  const PortResult local = controller_->Command("++loc", CallDeadline());
  Close();
  return Outcome(local, 0, false);
}

int ControllerBus::Ibrd(int ud, void* buffer, std::size_t count) {
  const auto size = static_cast<long long>(count);
  if (!Open(ud)) return FailSystem(0);
  if (size < 0 || (buffer == nullptr && size > 0)) return Finish(ERR, kEarg, 0);
  const PortResult read = controller_->ReadData(static_cast<char*>(buffer),
                                                static_cast<std::size_t>(size), CallDeadline());
  return Outcome(read, static_cast<long long>(read.bytes), true);
}

int ControllerBus::Ibwrt(int ud, const void* buffer, std::size_t count) {
  const auto size = static_cast<long long>(count);
  if (!Open(ud)) return FailSystem(0);
  if (size < 0 || (buffer == nullptr && size > 0)) return Finish(ERR, kEarg, 0);
  const std::string_view bytes(static_cast<const char*>(buffer), static_cast<std::size_t>(size));
  return Outcome(controller_->WriteData(bytes, CallDeadline()), size, false);
}

}  // namespace

std::unique_ptr<GpibBus> OpenControllerBus(const BusChoice& setting, const ControllerTimes& times) {
  return std::make_unique<ControllerBus>(setting, times);
}

long ControllerReadCommands(const GpibBus& bus) {
  const auto* controller = dynamic_cast<const ControllerBus*>(&bus);
  return controller != nullptr ? controller->ReadCommands() : 0;
}

}  // namespace acq
