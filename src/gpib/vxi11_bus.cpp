// SPDX-License-Identifier: MIT
#include "gpib/vxi11_bus.hpp"

#include <cstdlib>
#include <string_view>

#include "gpib/played_driver_calls.hpp"
#include "gpib/vxi11_client.hpp"

namespace acq {
namespace {

using vxi11::GatewayResult;

using namespace played;

// The driver's calls, played through a link to the instrument on a gateway:
// ibdev creates the link, ibonl's offline gives the instrument back to its
// front panel, destroys the link and closes the connection.
class GatewayBus final : public GpibBus {
 public:
  GatewayBus(const BusChoice& setting, const ControllerTimes& times)
      : setting_(setting), times_(times) {}
  ~GatewayBus() override = default;  // the connection closes; the gateway drops the link

  int Ibdev(int board, int pad, int sad, int tmo, int eot, int eos) override;
  int Ibclr(int ud) override;
  int Ibonl(int ud, int online) override;
  int Ibrd(int ud, void* buffer, std::size_t count) override;
  int Ibwrt(int ud, const void* buffer, std::size_t count) override;
  BusStatus Status() const override { return status_; }
  int WriteThenRead(int ud, const void* command, std::size_t command_count, void* buffer,
                    std::size_t count) override;
  int ClearThenOffline(int ud) override;
  void ReleaseAtFailure() override { Close(); }

  // While a link is open the counts come from it; afterwards they come from the copies that Close
  // took, so they can still be read after ibonl or a failure.
  long Calls() const { return link_ != nullptr ? link_->Calls() : calls_; }
  long ReadCalls() const { return link_ != nullptr ? link_->ReadCalls() : read_calls_; }
  long Sends() const { return link_ != nullptr ? link_->Sends() : sends_; }

 private:
  // Records a call's status word, error and count for Status(), and returns the status word so
  // that a call can end with "return Finish(...)". The next Finish overwrites all three.
  int Finish(std::int32_t status, std::int32_t error, long long count) {
    status_ = {status, error, static_cast<std::int32_t>(count)};
    return status;
  }

  // Reads the clock at each use, so every call that asks gets its full time from that moment. A
  // zero timeout means no limit, passed on as Deadline::max().
  Deadline CallDeadline() const {
    return call_timeout_.count() > 0 ? Clock::now() + call_timeout_ : Deadline::max();
  }

  // True from a successful Ibdev until Close; the calls below check it before they touch `link_`,
  // which is null outside that span.
  bool Open(int ud) const { return ud == kDescriptor && link_ != nullptr; }

  // The status of a call from what the gateway did: `done_count` bytes moved
  // when it succeeded; a timeout or a gateway's error counts the bytes it
  // moved when `count_on_failure`.
  int Outcome(const GatewayResult& result, long long done_count, bool count_on_failure) {
    // Ibrd and Ibwrt pass true, so a transfer cut short reports its partial count; calls that move
    // no data report 0.
    const auto moved = count_on_failure ? static_cast<std::int32_t>(result.bytes) : 0;
    switch (result.status) {
      case GatewayResult::Status::kDone:
        return Finish(kCmpl, 0, done_count);
      case GatewayResult::Status::kTimedOut:
        return Finish(ERR | kTmo | kCmpl, kEabo, moved);
      case GatewayResult::Status::kRefused: {
        const GatewayStatus mapped = StatusOfGatewayError(result.code, moved);
        return Finish(mapped.status, mapped.error, mapped.count);
      }
      case GatewayResult::Status::kFailed:
        break;
    }
    // A failed line is kEdvr with the system's error number in the count, in place of a byte
    // count.
    return Finish(ERR, kEdvr, result.code);
  }

  // Copies the counters before the link goes, since they live in its connection. With no link open
  // it does nothing, so a second Close leaves the kept counts alone.
  void Close() {
    if (link_ != nullptr) {
      calls_ = link_->Calls();
      read_calls_ = link_->ReadCalls();
      sends_ = link_->Sends();
      link_.reset();
    }
  }

  BusChoice setting_;
  ControllerTimes times_;
  BusStatus status_;
  std::unique_ptr<vxi11::DeviceLink> link_;
  std::chrono::microseconds call_timeout_{0};
  bool end_on_last_byte_ = true;
  long calls_ = 0;  // of the last link, kept once it is closed
  long read_calls_ = 0;
  long sends_ = 0;
};

// Any earlier link is closed first, and the counts are zeroed only after that, because Close
// writes the old link's counts into them. Returns kDescriptor, or -1 with the reason in Status().
int GatewayBus::Ibdev(int board, int pad, int sad, int tmo, int eot, int eos) {
  Close();
  calls_ = 0;
  read_calls_ = 0;
  sends_ = 0;
  if (const auto refusal = IbdevRefusal(board, pad, sad, tmo, eos)) {
    Finish(ERR, *refusal, 0);
    return -1;
  }
  end_on_last_byte_ = eot != 0;
  // Must be set before the CallDeadline() below, which turns it into the one deadline that the
  // portmapper call, the connection and create_link share.
  call_timeout_ = CallTimeout(tmo, times_.call_limit);
  const GatewayResult opened =
      vxi11::DeviceLink::Open(setting_.device, GatewayPortmapperPort(),
                              GatewayDeviceName(setting_, pad, sad), CallDeadline(), link_);
  if (opened.status != GatewayResult::Status::kDone) {
    // Outcome fills in the status for every failure; a timeout is then overwritten, so that it
    // reads ERR with kEdvr here and not the ERR, kTmo and kCmpl of a transfer that timed out.
    Outcome(opened, 0, false);
    if (opened.status == GatewayResult::Status::kTimedOut) {
      Finish(ERR, kEdvr, TimedOutErrorNumber());  // as a controller that never answers
    }
    return -1;
  }
  Finish(kCmpl, 0, 0);
  return kDescriptor;
}

int GatewayBus::Ibclr(int ud) {
  if (!Open(ud)) return Finish(ERR, kEdvr, 0);
  return Outcome(link_->Clear(CallDeadline()), 0, false);
}

// Going online changes nothing on an open link. Going offline reports how device_local ended; the
// result of destroy_link is not looked at, and the connection is closed in every case.
int GatewayBus::Ibonl(int ud, int online) {
  if (!Open(ud)) return Finish(ERR, kEdvr, 0);
  if (online != 0) return Finish(kCmpl, 0, 0);
  const Deadline deadline = CallDeadline();
  const GatewayResult local = link_->Local(deadline);
  // After a timeout or a gateway's error the line may still carry a call, so the link is destroyed
  // properly; after a failed line there is nothing to send it on. Both calls share one deadline.
  if (local.status != GatewayResult::Status::kFailed) {
    link_->Destroy(deadline);
  }
  Close();
  return Outcome(local, 0, false);
}

int GatewayBus::Ibrd(int ud, void* buffer, std::size_t count) {
  const auto size = static_cast<long long>(count);
  if (!Open(ud)) return Finish(ERR, kEdvr, 0);
  // A count too large for a signed 64-bit number turns negative in `size` and is refused here. A
  // null buffer is accepted only with a count of 0.
  if (size < 0 || (buffer == nullptr && size > 0)) return Finish(ERR, kEarg, 0);
  const GatewayResult read =
      link_->Read(static_cast<char*>(buffer), static_cast<std::size_t>(size), CallDeadline());
  // The bytes given out are the count in both outcomes: 60 of 100 bytes before a timeout leave a
  // count of 60 with the error.
  return Outcome(read, static_cast<long long>(read.bytes), true);
}

int GatewayBus::Ibwrt(int ud, const void* buffer, std::size_t count) {
  const auto size = static_cast<long long>(count);
  if (!Open(ud)) return Finish(ERR, kEdvr, 0);
  // The same argument check as in Ibrd. Writing 0 bytes is valid and still sends one device_write.
  if (size < 0 || (buffer == nullptr && size > 0)) return Finish(ERR, kEarg, 0);
  const std::string_view bytes(static_cast<const char*>(buffer), static_cast<std::size_t>(size));
  return Outcome(link_->Write(bytes, end_on_last_byte_, CallDeadline()), size, true);
}

// The read's request goes out with the write's last piece; the write ends
// as Ibwrt's, then Ibrd takes the read's reply with its own time.
int GatewayBus::WriteThenRead(int ud, const void* command, std::size_t command_count,
                              void* buffer, std::size_t count) {
  const auto size = static_cast<long long>(command_count);
  const auto wanted = static_cast<long long>(count);
  // Whatever Ibwrt or Ibrd would turn down is left to the base class, so that no device_read goes
  // out ahead for a read that Ibrd would then refuse.
  if (!Open(ud) || size < 0 || (command == nullptr && size > 0) || wanted < 0 ||
      (buffer == nullptr && wanted > 0)) {
    return GpibBus::WriteThenRead(ud, command, command_count, buffer, count);
  }
  const std::string_view bytes(static_cast<const char*>(command), static_cast<std::size_t>(size));
  // The read follows even when the write failed, because its device_read may be out already and
  // its reply has to be taken. Ibrd then replaces the write's status, so Status() afterwards
  // describes the read.
  Outcome(link_->Write(bytes, end_on_last_byte_, CallDeadline(), true), size, true);
  return Ibrd(ud, buffer, count);
}

// device_clear, device_local and destroy_link in one write; each ends as
// Ibclr's and Ibonl's, each reply waited for as long as that call would.
int GatewayBus::ClearThenOffline(int ud) {
  if (!Open(ud)) return GpibBus::ClearThenOffline(ud);
  // A callable is passed and not a deadline, so that the clock is read anew for each reply.
  const vxi11::DeviceLink::Closing closing =
      link_->ClearLocalDestroy([this] { return CallDeadline(); });
  // Recorded as Ibclr would, then replaced by the outcome of device_local, which is what the
  // caller gets. `closing` is a copy of the results, so it outlives the link.
  Outcome(closing.clear, 0, false);
  Close();
  return Outcome(closing.local, 0, false);
}

}  // namespace

// Takes decimal digits only: "1111" gives 1111, while "0", "+111", "11a" and "70000" all fall back
// to the standard port.
int GatewayPortmapperPort() {
  const char* variable = std::getenv(kPortmapperVariable);
  if (variable == nullptr || variable[0] == '\0') {
    return vxi11::kPortmapPort;
  }
  long port = 0;
  for (const char* c = variable; *c != '\0'; ++c) {
    // The range test comes before the next digit is added, so a long row of digits returns early
    // and cannot overflow `port`.
    if (*c < '0' || *c > '9' || port > 65535) return vxi11::kPortmapPort;
    port = port * 10 + (*c - '0');
  }
  return port >= 1 && port <= 65535 ? static_cast<int>(port) : vxi11::kPortmapPort;
}

// With primary 14, secondary 0 gives "gpib0,14" and secondary 98 gives "gpib0,14,2". A device
// named in the setting is used as it stands, and both addresses are then ignored.
std::string GatewayDeviceName(const BusChoice& setting, int primary, int secondary) {
  if (!setting.gateway_device.empty()) {
    return setting.gateway_device;
  }
  std::string name = "gpib0," + std::to_string(primary);
  if (secondary >= kLowestSecondary) {
    name += "," + std::to_string(secondary - kLowestSecondary);
  }
  return name;
}

// The timeout case gives the same status and error as the kTimedOut branch of GatewayBus::Outcome;
// the two have to stay alike.
GatewayStatus StatusOfGatewayError(std::int32_t gateway_error, std::int32_t bytes) {
  switch (gateway_error) {
    case vxi11::kIoTimeout:
      return {ERR | kTmo | kCmpl, kEabo, bytes};
    case vxi11::kAbort:
      return {ERR | kCmpl, kEabo, bytes};
    case vxi11::kDeviceNotAccessible:
    case vxi11::kInvalidAddress:
      return {ERR, kEnol, bytes};
    case vxi11::kSyntaxError:
    case vxi11::kParameterError:
      return {ERR, kEarg, bytes};
    case vxi11::kOperationNotSupported:
      return {ERR, kEcap, bytes};
    default:
      // The gateway's own code in the count, as the system's error number
      // for a line that failed.
      return {ERR, kEdvr, gateway_error};
  }
}

// GatewayBus is local to this source, so this is how other code gets one, and the three functions
// below are how it reads the counters, which GpibBus does not offer.
std::unique_ptr<GpibBus> OpenGatewayBus(const BusChoice& setting, const ControllerTimes& times) {
  return std::make_unique<GatewayBus>(setting, times);
}

long GatewayCalls(const GpibBus& bus) {
  // The cast is made on a pointer, so a bus of another kind yields nullptr and a count of 0
  // instead of an exception.
  const auto* gateway = dynamic_cast<const GatewayBus*>(&bus);
  return gateway != nullptr ? gateway->Calls() : 0;
}

long GatewaySends(const GpibBus& bus) {
  const auto* gateway = dynamic_cast<const GatewayBus*>(&bus);
  return gateway != nullptr ? gateway->Sends() : 0;
}

long GatewayReadCalls(const GpibBus& bus) {
  const auto* gateway = dynamic_cast<const GatewayBus*>(&bus);
  return gateway != nullptr ? gateway->ReadCalls() : 0;
}

}  // namespace acq
