// SPDX-License-Identifier: MIT
#pragma once
// A VXI-11 client of the program's own, on the line layer: the portmapper's
// GETPORT for the gateway's core channel, then a link to one device on it
// (create_link, device_write, device_read, device_clear, device_local,
// destroy_link). Each call waits for its reply until a deadline; a reply
// that comes after its call gave up is recognised by its number and dropped.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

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

// One TCP connection to one RPC program.
class RpcConnection {
 public:
  RpcConnection(std::unique_ptr<BytePort> port, std::uint32_t program, std::uint32_t version);

  // Calls `procedure` and gives its results.
  GatewayResult Call(std::uint32_t procedure, std::string_view arguments, std::string& results,
                     Deadline deadline);
  long Calls() const { return calls_; }

 private:
  std::unique_ptr<BytePort> port_;
  std::uint32_t program_;
  std::uint32_t version_;
  std::uint32_t next_xid_;
  RecordReader records_;
  long calls_ = 0;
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
  // the last one when `end`.
  GatewayResult Write(std::string_view bytes, bool end, Deadline deadline);
  // Gives `size` bytes from what earlier reads brought and, when that runs
  // short, from new device_read calls, each asking for the whole message.
  GatewayResult Read(char* buffer, std::size_t size, Deadline deadline);
  // device_clear: what the device had sent and was not read is dropped.
  GatewayResult Clear(Deadline deadline);
  GatewayResult Local(Deadline deadline);
  GatewayResult Destroy(Deadline deadline);

  long Calls() const { return connection_->Calls() + 1; }  // with the portmapper's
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
  std::size_t Pending() const { return arrived_.size() - used_; }

  std::unique_ptr<RpcConnection> connection_;
  std::int32_t link_;
  std::uint32_t largest_write_;
  std::string arrived_;  // bytes read, from `used_` on not yet given out
  std::size_t used_ = 0;
  long read_calls_ = 0;
};

}  // namespace acq::vxi11
