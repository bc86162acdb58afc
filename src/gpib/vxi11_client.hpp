// SPDX-License-Identifier: MIT
#pragma once
// A VXI-11 client of the program's own, on the line layer: the portmapper's
// GETPORT for the gateway's core channel, then a link to one device on it
// (create_link, device_write, device_read, device_clear, device_local,
// destroy_link). Each call waits for its reply until a deadline; a reply
// that comes after its call gave up is recognised by its number and dropped.
// Calls may go out together in one write, their replies taken in order
// after (one round trip for all when the gateway is far).

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "gpib/byte_port.hpp"
#include "gpib/vxi11_xdr.hpp"

namespace acq::vxi11 {

// What a call to the gateway came to.
struct GatewayResult {
  enum class Status {
    kDone,
    kRefused,   // the gateway answered with an error: `code` is its Device_ErrorCode
    kTimedOut,  // no reply by the deadline
    kFailed     // the line failed or the reply could not be read: `code` is the system's error number
  };
  Status status = Status::kDone;
  std::size_t bytes = 0;  // bytes written or given out
  int code = 0;
};

// The system's error number for a reply the program cannot read.
int GarbledReplyErrorNumber();

// What the gateway is given to wait, in milliseconds: the time left until
// `deadline`, at least 1.
std::uint32_t IoTimeoutMs(Deadline deadline);
// How long the program waits for a reply: the gateway's own time and a
// second more, so that the gateway's timeout comes back in a reply.
Deadline ReplyDeadline(Deadline deadline);

// One TCP connection to one RPC program.
class RpcConnection {
 public:
  RpcConnection(std::unique_ptr<BytePort> port, std::uint32_t program, std::uint32_t version);

  // Calls `procedure` and gives its results.
  GatewayResult Call(std::uint32_t procedure, std::string_view arguments, std::string& results,
                     Deadline deadline);

  // A call that goes out with the next Send, all in one write; its number,
  // for Receive.
  std::uint32_t Queue(std::uint32_t procedure, std::string_view arguments);
  // Writes the calls queued.
  GatewayResult Send(Deadline deadline);
  // Waits for the reply to call `xid` and gives its results. Replies to
  // earlier calls are dropped; a reply to a later call sent already is kept
  // for its own Receive.
  GatewayResult Receive(std::uint32_t xid, std::string& results, Deadline deadline);

  long Calls() const { return calls_; }
  // The writes of calls, each followed by a wait for their replies.
  long Sends() const { return sends_; }

 private:
  std::unique_ptr<BytePort> port_;
  std::uint32_t program_;
  std::uint32_t version_;
  std::uint32_t next_xid_;
  RecordReader records_;
  std::string queued_;  // records of calls not yet written
  std::vector<std::pair<std::uint32_t, std::string>> kept_;  // replies come before their Receive
  long calls_ = 0;
  long sends_ = 0;
};

// Asks the portmapper on `host`:`portmapper_port` for the TCP port of the
// core channel; 0 in `port` when the gateway has none.
GatewayResult CorePort(const std::string& host, int portmapper_port, std::uint32_t& port,
                       Deadline deadline);

// A link to one device of a gateway.
class DeviceLink {
 public:
  // Asks the portmapper, connects to the core channel and creates the link
  // to `device` (gpib0,14). nullptr in `link` on failure.
  static GatewayResult Open(const std::string& host, int portmapper_port,
                            const std::string& device, Deadline deadline,
                            std::unique_ptr<DeviceLink>& link);

  // Writes `bytes` in pieces the gateway takes (its maxRecvSize), END with
  // the last one when `end`. When `read_follows`, a device_read goes out
  // with the last piece, its reply taken by the next Read: the caller reads
  // whatever the write's outcome, as it would have after it.
  GatewayResult Write(std::string_view bytes, bool end, Deadline deadline,
                      bool read_follows = false);
  // Gives `size` bytes from what earlier reads brought and, when that runs
  // short, from new device_read calls, each asking for the whole message.
  GatewayResult Read(char* buffer, std::size_t size, Deadline deadline);
  // device_clear: what the device had sent and was not read is dropped.
  GatewayResult Clear(Deadline deadline);
  GatewayResult Local(Deadline deadline);
  GatewayResult Destroy(Deadline deadline);
  // device_clear, device_local and destroy_link sent together, the wait for
  // each reply bounded by `deadline()` read when the one before it came (as
  // for three calls one after the other); no wait for destroy_link's reply
  // when device_local's failed on the line.
  struct Closing {
    GatewayResult clear;
    GatewayResult local;
  };
  template <typename NextDeadline>
  Closing ClearLocalDestroy(NextDeadline deadline);

  long Calls() const { return connection_->Calls() + 1; }  // with the portmapper's
  long Sends() const { return connection_->Sends() + 1; }
  long ReadCalls() const { return read_calls_; }
  std::uint32_t LargestWrite() const { return largest_write_; }

 private:
  DeviceLink(std::unique_ptr<RpcConnection> connection, std::int32_t link,
             std::uint32_t largest_write)
      : connection_(std::move(connection)), link_(link), largest_write_(largest_write) {}
  GatewayResult Generic(std::uint32_t procedure, Deadline deadline);
  // One call whose reply is the gateway's error code alone.
  GatewayResult CallForError(std::uint32_t procedure, std::string_view arguments,
                             Deadline deadline);
  // The reply to a call that answers with its error code alone.
  GatewayResult ErrorReply(std::uint32_t xid, Deadline deadline);
  // A device_read for the rest of `size` bytes, queued; its number.
  std::uint32_t QueueRead(std::size_t size, Deadline deadline);
  // Takes a device_read's reply in. kEnded: the gateway's error ends the
  // read, the bytes it brought given out; kFailed: no bytes given out. In
  // both, `outcome` says how the read ended.
  enum class Taken { kMore, kEnded, kFailed };
  Taken TakeRead(const GatewayResult& called, const std::string& results, GatewayResult& outcome);
  std::size_t Pending() const { return arrived_.size() - used_; }

  std::unique_ptr<RpcConnection> connection_;
  std::int32_t link_;
  std::uint32_t largest_write_;
  std::string arrived_;  // bytes read, from `used_` on not yet given out
  std::size_t used_ = 0;
  long read_calls_ = 0;
  std::optional<std::uint32_t> read_ahead_;  // a device_read sent, its reply not yet taken
};

template <typename NextDeadline>
DeviceLink::Closing DeviceLink::ClearLocalDestroy(NextDeadline deadline) {
  arrived_.clear();
  used_ = 0;
  read_ahead_.reset();
  const Deadline first = deadline();
  const std::uint32_t io_timeout = IoTimeoutMs(first);
  const std::uint32_t clear =
      connection_->Queue(kDeviceClear, GenericArguments(link_, 0, 0, io_timeout));
  const std::uint32_t local =
      connection_->Queue(kDeviceLocal, GenericArguments(link_, 0, 0, io_timeout));
  const std::uint32_t destroy = connection_->Queue(kDestroyLink, LinkArguments(link_));
  Closing closing;
  const GatewayResult sent = connection_->Send(ReplyDeadline(first));
  if (sent.status != GatewayResult::Status::kDone) {
    closing.clear = sent;
    closing.local = sent;
    return closing;
  }
  closing.clear = ErrorReply(clear, ReplyDeadline(first));
  closing.local = ErrorReply(local, ReplyDeadline(deadline()));
  if (closing.local.status != GatewayResult::Status::kFailed) {
    ErrorReply(destroy, ReplyDeadline(deadline()));
  }
  return closing;
}

}  // namespace acq::vxi11
