// SPDX-License-Identifier: MIT
#include "gpib/vxi11_client.hpp"

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "gpib/bus_setting.hpp"

namespace acq::vxi11 {
namespace {

// How long the program waits for a reply beyond the time it gave the
// gateway: the gateway's own timeout comes back as an error in a reply.
constexpr std::chrono::milliseconds kReplyGrace{1000};
// What one device_read asks for: more than a whole channel, so that a
// gateway brings the message to its END in one reply.
constexpr std::uint32_t kReadRequest = 1u << 20;
// The smallest maxRecvSize that a gateway may give.
constexpr std::uint32_t kSmallestLargestWrite = 1024;
// Bytes taken from the port at a time. It sets no limit on a reply, since RecordReader puts
// records together across chunks.
constexpr std::size_t kChunk = 16384;

// The error given when the portmapper answers with port 0: a gateway without a core channel looks
// like one that refuses the connection.
int RefusedErrorNumber() {
#if defined(_WIN32)
  return 10061;  // WSAECONNREFUSED
#else
  return ECONNREFUSED;
#endif
}

GatewayResult Garbled() { return {GatewayResult::Status::kFailed, 0, GarbledReplyErrorNumber()}; }

// For port results other than kDone only: whatever is not a timeout is reported as a failed line
// with the system's error number.
GatewayResult FromPort(const PortResult& result) {
  if (result.status == PortResult::Status::kTimedOut) {
    return {GatewayResult::Status::kTimedOut, 0, 0};
  }
  return {GatewayResult::Status::kFailed, 0, result.system_error};
}

// A gateway's error, with its code; its timeout is a timeout.
GatewayResult Refused(std::int32_t error, std::size_t bytes) {
  // The code is kept for a timeout too. Callers therefore see one kTimedOut, whether the gateway
  // gave up or no reply came.
  return {error == kIoTimeout ? GatewayResult::Status::kTimedOut : GatewayResult::Status::kRefused,
          bytes, error};
}

// The outcome of a call whose reply is the gateway's error code alone.
GatewayResult ErrorOf(const GatewayResult& called, const std::string& results) {
  // Without a reply there is nothing in `results` to decode, so the failure of the call itself is
  // passed on.
  if (called.status != GatewayResult::Status::kDone) {
    return called;
  }
  std::int32_t error = 0;
  if (!ReadErrorResults(results, error)) {
    return Garbled();
  }
  return error == kNoError ? GatewayResult{} : Refused(error, 0);
}

// Describes the line as a TCP setting so that the shared port code opens it. nullptr means
// failure, with the reason in `system_error`.
std::unique_ptr<BytePort> Connect(const std::string& host, int port, Deadline deadline,
                                  int& system_error) {
  BusChoice line;
  line.kind = BusChoice::Kind::kTcp;
  line.device = host;
  line.port = port;
  return OpenTcpPort(line, deadline, system_error);
}

}  // namespace

// Rounds up, so the gateway is not given less time than is left: 0.4 ms becomes 1. A deadline
// already passed gives a negative number, which is raised to 1, and no deadline at all gives the
// largest signed 32-bit value.
std::uint32_t IoTimeoutMs(Deadline deadline) {
  if (deadline == Deadline::max()) {
    return 0x7FFFFFFF;
  }
  const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now()).count();
  return static_cast<std::uint32_t>(std::clamp<long long>(left, 1, 0x7FFFFFFF));
}

// Deadline::max() is passed through because adding the grace to it would overflow.
Deadline ReplyDeadline(Deadline deadline) {
  return deadline == Deadline::max() ? deadline : deadline + kReplyGrace;
}

int GarbledReplyErrorNumber() {
#if defined(_WIN32)
  return 13;  // ERROR_INVALID_DATA
#else
  return EPROTO;
#endif
}

// Call numbers start from the low 32 bits of the clock with the lowest bit set, so the first is
// not 0, and go up by one per call. Receive relies on that order.
RpcConnection::RpcConnection(std::unique_ptr<BytePort> port, std::uint32_t program,
                             std::uint32_t version)
    : port_(std::move(port)),
      program_(program),
      version_(version),
      next_xid_(static_cast<std::uint32_t>(Clock::now().time_since_epoch().count()) | 1u) {}

GatewayResult RpcConnection::Call(std::uint32_t procedure, std::string_view arguments,
                                  std::string& results, Deadline deadline) {
  const std::uint32_t xid = Queue(procedure, arguments);
  const GatewayResult sent = Send(deadline);
  if (sent.status != GatewayResult::Status::kDone) {
    return sent;
  }
  return Receive(xid, results, deadline);
}

// Nothing is written yet. Records are appended in call order, and the call is counted even if its
// Send then fails.
std::uint32_t RpcConnection::Queue(std::uint32_t procedure, std::string_view arguments) {
  const std::uint32_t xid = next_xid_++;
  queued_ += RecordMarked(CallMessage(xid, program_, version_, procedure, arguments));
  ++calls_;
  return xid;
}

GatewayResult RpcConnection::Send(Deadline deadline) {
  ++sends_;
  const PortResult sent = port_->Write(queued_.data(), queued_.size(), deadline);
  // Emptied even when the write failed, so that the next Send does not repeat these calls. Their
  // numbers will get no reply, and the caller has to forget them.
  queued_.clear();
  if (sent.status != PortResult::Status::kDone) {
    return FromPort(sent);
  }
  return {};
}

// Looks among the replies kept by earlier waits, then reads records until the one for `xid` turns
// up. A reply that reports anything but success counts as garbled.
GatewayResult RpcConnection::Receive(std::uint32_t xid, std::string& results, Deadline deadline) {
  const auto answer = [&results](const Reply& reply) {
    if (reply.status != Reply::Status::kSuccess) {
      return Garbled();
    }
    results.assign(reply.results);
    return GatewayResult{};
  };
  for (auto kept = kept_.begin(); kept != kept_.end(); ++kept) {
    if (kept->first == xid) {
      // Moved out before the erase, which destroys the entry the reply is decoded from.
      const std::string record = std::move(kept->second);
      kept_.erase(kept);
      return answer(ReadReply(record));
    }
  }
  char chunk[kChunk];
  for (;;) {
    // Records already complete are used up before the port is read again: one chunk can bring
    // several replies, and waiting for more bytes could time out with the wanted reply in hand.
    while (auto record = records_.Next()) {
      const Reply reply = ReadReply(*record);
      if (reply.status == Reply::Status::kMalformed) {
        return Garbled();
      }
      // The differences are unsigned, so the test also holds when the numbers wrap. With `xid` 7
      // and `next_xid_` 10, reply 8 gives 1 < 3 and is kept; reply 6 gives 4294967295 and is
      // dropped.
      if (reply.xid != xid) {
        // A later call's, sent already (numbers go up by one from `xid`),
        // is kept; an earlier one's is the late reply of a call that gave up.
        if (reply.xid - xid < next_xid_ - xid) {
          kept_.emplace_back(reply.xid, std::move(*record));
        }
        continue;
      }
      return answer(reply);
    }
    if (records_.Broken()) {
      return Garbled();
    }
    const PortResult got = port_->Read(chunk, sizeof chunk, deadline);
    if (got.status == PortResult::Status::kTimedOut && Clock::now() < deadline) {
      continue;  // a wait may end a little before the deadline as this clock reads it
    }
    if (got.status != PortResult::Status::kDone) {
      return FromPort(got);
    }
    records_.Add(chunk, got.bytes);
  }
}

// The connection to the portmapper lasts only for this one question and closes on return. A port
// of 0 is passed on as success, for the caller to check.
GatewayResult CorePort(const std::string& host, int portmapper_port, std::uint32_t& port,
                       Deadline deadline) {
  int system_error = 0;
  std::unique_ptr<BytePort> line = Connect(host, portmapper_port, deadline, system_error);
  if (line == nullptr) {
    return {GatewayResult::Status::kFailed, 0, system_error};
  }
  RpcConnection portmapper(std::move(line), kPortmapProgram, kPortmapVersion);
  std::string results;
  const GatewayResult called = portmapper.Call(
      kPortmapGetPort, GetPortArguments(kCoreProgram, kCoreVersion), results, deadline);
  if (called.status != GatewayResult::Status::kDone) {
    return called;
  }
  if (!ReadPort(results, port) || port > 65535) {
    return Garbled();
  }
  return {};
}

GatewayResult DeviceLink::Open(const std::string& host, int portmapper_port,
                               const std::string& device, Deadline deadline,
                               std::unique_ptr<DeviceLink>& link) {
  // Cleared first, so that each early return below leaves nullptr. The link is set only once the
  // gateway has created it.
  link.reset();
  std::uint32_t port = 0;
  const GatewayResult found = CorePort(host, portmapper_port, port, deadline);
  if (found.status != GatewayResult::Status::kDone) {
    return found;
  }
  if (port == 0) {
    return {GatewayResult::Status::kFailed, 0, RefusedErrorNumber()};
  }
  int system_error = 0;
  std::unique_ptr<BytePort> line = Connect(host, static_cast<int>(port), deadline, system_error);
  if (line == nullptr) {
    return {GatewayResult::Status::kFailed, 0, system_error};
  }
  auto connection = std::make_unique<RpcConnection>(std::move(line), kCoreProgram, kCoreVersion);
  std::string results;
  // The gateway gets the extra second of ReplyDeadline here; the steps before it had to end by the
  // plain deadline.
  const GatewayResult called =
      connection->Call(kCreateLink, CreateLinkArguments(0, 0, device), results,
                       ReplyDeadline(deadline));
  if (called.status != GatewayResult::Status::kDone) {
    return called;
  }
  LinkResults created;
  if (!ReadLinkResults(results, created)) {
    return Garbled();
  }
  if (created.error != kNoError) {
    return Refused(created.error, 0);
  }
  // A smaller limit from the gateway, even 0, is raised to 1024, so a piece in Write is empty only
  // when there is nothing to write.
  link.reset(new DeviceLink(std::move(connection), created.link,
                            std::max(created.largest_write, kSmallestLargestWrite)));
  return {};
}

GatewayResult DeviceLink::Write(std::string_view bytes, bool end, Deadline deadline,
                                bool read_follows) {
  std::size_t at = 0;
  std::string results;
  // The body runs at least once, so an empty write still sends one device_write, carrying END when
  // asked for.
  do {
    // With a limit of 1024, 2500 bytes go as 1024, 1024 and 452, and only the third can carry END.
    // If the gateway takes part of a piece, the next one starts at the first byte not taken.
    const std::size_t piece = std::min<std::size_t>(bytes.size() - at, largest_write_);
    const bool last = at + piece == bytes.size();
    const std::uint32_t xid = connection_->Queue(
        kDeviceWrite, WriteArguments(link_, IoTimeoutMs(deadline), 0, last && end ? kFlagEnd : 0,
                                     bytes.substr(at, piece)));
    // Only one read may be outstanding: if the last piece is taken in part, the loop sends another
    // last piece and must not queue a second read. With bytes still pending, the next Read may
    // need no call at all.
    if (last && read_follows && !read_ahead_ && Pending() == 0) {
      read_ahead_ = QueueRead(0, deadline);
    }
    GatewayResult called = connection_->Send(ReplyDeadline(deadline));
    if (called.status == GatewayResult::Status::kDone) {
      called = connection_->Receive(xid, results, ReplyDeadline(deadline));
    } else {
      read_ahead_.reset();  // it did not go out
    }
    // `at` counts only what the gateway has confirmed. A read sent ahead stays noted when just the
    // write's reply failed, so that the next Read waits for it.
    if (called.status != GatewayResult::Status::kDone) {
      return {called.status, at, called.code};
    }
    WriteResults written;
    if (!ReadWriteResults(results, written)) {
      return {GatewayResult::Status::kFailed, at, GarbledReplyErrorNumber()};
    }
    // Limited to the piece sent: a larger figure from the gateway would push `at` past the end and
    // make the remaining size wrap around.
    const std::size_t taken = std::min<std::size_t>(written.size, piece);
    at += taken;
    if (written.error != kNoError) {
      return Refused(written.error, at);
    }
    // Without this stop, a gateway that reports no error and takes no bytes would be sent the same
    // piece forever.
    if (taken == 0 && piece > 0) {
      return {GatewayResult::Status::kTimedOut, at, 0};  // it takes nothing more
    }
  } while (at < bytes.size());
  return {GatewayResult::Status::kDone, at, 0};
}

// The bytes pending are subtracted without going below 0, then the request is raised to at least 1
// MiB: for 4000 bytes with 1000 pending, the missing 3000 become 1048576. The upper bound keeps
// the reply within what one record may hold.
std::uint32_t DeviceLink::QueueRead(std::size_t size, Deadline deadline) {
  const auto request = static_cast<std::uint32_t>(
      std::clamp<std::size_t>(size - std::min(size, Pending()), kReadRequest, kLargestRecord / 2));
  ++read_calls_;
  return connection_->Queue(kDeviceRead,
                            ReadArguments(link_, request, IoTimeoutMs(deadline), 0, 0, 0));
}

DeviceLink::Taken DeviceLink::TakeRead(const GatewayResult& called, const std::string& results,
                                       GatewayResult& outcome) {
  if (called.status != GatewayResult::Status::kDone) {
    outcome = called;
    return Taken::kFailed;
  }
  ReadResults read;
  if (!ReadReadResults(results, read)) {
    outcome = Garbled();
    return Taken::kFailed;
  }
  // `used_` is an offset into `arrived_`, so both are handed over together, before the new bytes
  // are appended.
  DropGivenOut(arrived_, used_);
  arrived_ += read.data;
  // Tested after the data is appended, so that bytes sent along with an error still reach the
  // caller. The count in `outcome` is left for Read to fill in.
  if (read.error != kNoError) {
    outcome = Refused(read.error, 0);
    return Taken::kEnded;
  }
  return Taken::kMore;
}

// Calls the gateway only while too little is pending; a size of 0, or one already covered by
// earlier replies, needs no call and succeeds even after the deadline.
GatewayResult DeviceLink::Read(char* buffer, std::size_t size, Deadline deadline) {
  GatewayResult outcome;
  std::string results;
  while (Pending() < size) {
    if (Clock::now() >= deadline) {
      outcome = {GatewayResult::Status::kTimedOut, 0, 0};
      break;
    }
    GatewayResult called;
    if (read_ahead_) {
      const std::uint32_t xid = *read_ahead_;
      // Forgotten before the wait, so that a Receive that fails does not leave the next Read
      // waiting for the same reply again.
      read_ahead_.reset();
      called = connection_->Receive(xid, results, ReplyDeadline(deadline));
    } else {
      const std::uint32_t xid = QueueRead(size, deadline);
      called = connection_->Send(ReplyDeadline(deadline));
      if (called.status == GatewayResult::Status::kDone) {
        called = connection_->Receive(xid, results, ReplyDeadline(deadline));
      }
    }
    const Taken taken = TakeRead(called, results, outcome);
    // Nothing is given out here; bytes from earlier replies stay in `arrived_` for a later Read.
    if (taken == Taken::kFailed) {
      return outcome;
    }
    if (taken == Taken::kEnded) {
      break;
    }
  }
  const std::size_t moved = std::min(size, Pending());
  // Skipped for 0 bytes because the buffer may then be null, as Ibrd allows.
  if (moved > 0) {
    std::memcpy(buffer, arrived_.data() + used_, moved);
  }
  used_ += moved;
  // A full count wins over an error: if 30 bytes were pending and a reply brings the other 70 of
  // 100 along with an error, the read is done. With only 60 in all, the error is returned with a
  // count of 60.
  if (moved == size) {
    return {GatewayResult::Status::kDone, moved, 0};
  }
  outcome.bytes = moved;
  return outcome;
}

// Takes the plain deadline and adds the grace itself.
GatewayResult DeviceLink::CallForError(std::uint32_t procedure, std::string_view arguments,
                                       Deadline deadline) {
  std::string results;
  const GatewayResult called =
      connection_->Call(procedure, arguments, results, ReplyDeadline(deadline));
  return ErrorOf(called, results);
}

// Uses the deadline as given, so the caller applies ReplyDeadline first, as ClearLocalDestroy
// does.
GatewayResult DeviceLink::ErrorReply(std::uint32_t xid, Deadline deadline) {
  std::string results;
  const GatewayResult called = connection_->Receive(xid, results, deadline);
  return ErrorOf(called, results);
}

// The plain deadline becomes the gateway's own time limit, and CallForError then waits longer than
// that for the reply.
GatewayResult DeviceLink::Generic(std::uint32_t procedure, Deadline deadline) {
  return CallForError(procedure, GenericArguments(link_, 0, 0, IoTimeoutMs(deadline)), deadline);
}

// The stored bytes are dropped before the call, so they are gone even when device_clear fails.
GatewayResult DeviceLink::Clear(Deadline deadline) {
  arrived_.clear();
  used_ = 0;
  read_ahead_.reset();  // its reply, if it comes, is dropped as a late one
  return Generic(kDeviceClear, deadline);
}

GatewayResult DeviceLink::Local(Deadline deadline) { return Generic(kDeviceLocal, deadline); }

// The call carries no time limit for the gateway, only the link's number. That number stays in
// `link_`, so no other call should be made on this object afterwards.
GatewayResult DeviceLink::Destroy(Deadline deadline) {
  return CallForError(kDestroyLink, LinkArguments(link_), deadline);
}

}  // namespace acq::vxi11
