// SPDX-License-Identifier: MIT
#pragma once
// The bytes of a VXI-11 conversation: ONC RPC messages (version 2) in XDR
// (big-endian 32-bit words, opaque data padded to a multiple of 4 bytes),
// carried on TCP in records of fragments, each after a 4-byte mark whose top
// bit says it is the record's last and whose 31 low bits give its length.
// Nothing here touches a line: what is sent is built, what arrives is read.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace acq::vxi11 {

// Programs, versions and procedures.
inline constexpr std::uint32_t kPortmapProgram = 100000;
inline constexpr std::uint32_t kPortmapVersion = 2;
inline constexpr std::uint32_t kPortmapGetPort = 3;
inline constexpr std::uint32_t kProtocolTcp = 6;
inline constexpr int kPortmapPort = 111;

inline constexpr std::uint32_t kCoreProgram = 0x0607AF;
inline constexpr std::uint32_t kCoreVersion = 1;
inline constexpr std::uint32_t kCreateLink = 10;
inline constexpr std::uint32_t kDeviceWrite = 11;
inline constexpr std::uint32_t kDeviceRead = 12;
inline constexpr std::uint32_t kDeviceClear = 15;
inline constexpr std::uint32_t kDeviceLocal = 19;
inline constexpr std::uint32_t kDestroyLink = 23;

// Device_Flags and the reasons a read ended.
inline constexpr std::int32_t kFlagWaitLock = 1;
inline constexpr std::int32_t kFlagEnd = 8;
inline constexpr std::int32_t kFlagTermChar = 128;
inline constexpr std::int32_t kReasonRequestCount = 1;
inline constexpr std::int32_t kReasonTermChar = 2;
inline constexpr std::int32_t kReasonEnd = 4;

// The gateway's error codes (Device_ErrorCode) that the program tells apart.
inline constexpr std::int32_t kNoError = 0;
inline constexpr std::int32_t kSyntaxError = 1;
inline constexpr std::int32_t kDeviceNotAccessible = 3;
inline constexpr std::int32_t kInvalidLink = 4;
inline constexpr std::int32_t kParameterError = 5;
inline constexpr std::int32_t kOperationNotSupported = 8;
inline constexpr std::int32_t kOutOfResources = 9;
inline constexpr std::int32_t kDeviceLocked = 11;
inline constexpr std::int32_t kNoLockHeld = 12;
inline constexpr std::int32_t kIoTimeout = 15;
inline constexpr std::int32_t kIoError = 17;
inline constexpr std::int32_t kInvalidAddress = 21;
inline constexpr std::int32_t kAbort = 23;

// The largest record the program takes in: a channel is about 20 kB.
inline constexpr std::size_t kLargestRecord = 16u << 20;

class XdrWriter {
 public:
  XdrWriter& Uint(std::uint32_t value);
  XdrWriter& Int(std::int32_t value) { return Uint(static_cast<std::uint32_t>(value)); }
  // Variable-length opaque data or a string: its length, its bytes, then
  // zero bytes up to a multiple of 4.
  XdrWriter& Opaque(std::string_view bytes);
  const std::string& Bytes() const { return bytes_; }

 private:
  std::string bytes_;
};

class XdrReader {
 public:
  explicit XdrReader(std::string_view bytes) : bytes_(bytes) {}
  bool Uint(std::uint32_t& value);
  bool Int(std::int32_t& value);
  // Opaque data of at most `largest` bytes. Its padding is skipped as far as
  // it is there: a gateway that leaves out the padding of the last item, or
  // pads with other bytes than zero, is still understood, since the length
  // says where the data ends.
  bool Opaque(std::string& value, std::size_t largest);
  std::string_view Rest() const { return bytes_.substr(at_); }

 private:
  std::string_view bytes_;
  std::size_t at_ = 0;
};

// `message` as one record: fragments of at most `largest_fragment` bytes,
// each after its mark, the last one's top bit set.
std::string RecordMarked(std::string_view message, std::size_t largest_fragment = 0x7FFFFFFF);

// Gathers the records out of the bytes as they arrive.
class RecordReader {
 public:
  void Add(const char* data, std::size_t size) { pending_.append(data, size); }
  // The next whole record, when its last fragment has arrived; nullopt
  // otherwise, or when the stream is broken (Broken()).
  std::optional<std::string> Next();
  // A record larger than kLargestRecord: nothing more can be read.
  bool Broken() const { return broken_; }
  void Reset();

 private:
  std::string pending_;  // bytes not yet taken into a record
  std::string record_;   // fragments of the record under way
  bool broken_ = false;
};

// A call with no credentials (AUTH_NONE), `arguments` already encoded.
std::string CallMessage(std::uint32_t xid, std::uint32_t program, std::uint32_t version,
                        std::uint32_t procedure, std::string_view arguments);

// A reply, read as far as its results.
struct Reply {
  enum class Status {
    kSuccess,       // accepted and carried out: `results` holds the procedure's results
    kRefused,       // denied, or accepted without success (no such program,
                    // version or procedure, garbled arguments, the server's
                    // fault): `detail` holds the reason
    kMalformed      // not a reply the program can read
  };
  Status status = Status::kMalformed;
  std::uint32_t xid = 0;
  std::uint32_t detail = 0;
  std::string_view results;
};
Reply ReadReply(std::string_view record);

// Arguments of the calls.
std::string GetPortArguments(std::uint32_t program, std::uint32_t version);
std::string CreateLinkArguments(std::int32_t client_id, std::uint32_t lock_timeout_ms,
                                std::string_view device);
std::string WriteArguments(std::int32_t link, std::uint32_t io_timeout_ms,
                           std::uint32_t lock_timeout_ms, std::int32_t flags,
                           std::string_view data);
std::string ReadArguments(std::int32_t link, std::uint32_t request_size,
                          std::uint32_t io_timeout_ms, std::uint32_t lock_timeout_ms,
                          std::int32_t flags, char term_char);
// device_clear and device_local.
std::string GenericArguments(std::int32_t link, std::int32_t flags, std::uint32_t lock_timeout_ms,
                             std::uint32_t io_timeout_ms);
std::string LinkArguments(std::int32_t link);

// Results of the calls; false when the bytes do not hold them.
bool ReadPort(std::string_view results, std::uint32_t& port);

struct LinkResults {
  std::int32_t error = 0;
  std::int32_t link = 0;
  std::uint32_t abort_port = 0;
  std::uint32_t largest_write = 0;  // maxRecvSize
};
bool ReadLinkResults(std::string_view results, LinkResults& link);

struct WriteResults {
  std::int32_t error = 0;
  std::uint32_t size = 0;
};
bool ReadWriteResults(std::string_view results, WriteResults& write);

struct ReadResults {
  std::int32_t error = 0;
  std::int32_t reason = 0;
  std::string data;
};
bool ReadReadResults(std::string_view results, ReadResults& read);

// Device_Error alone: device_clear, device_local, destroy_link.
bool ReadErrorResults(std::string_view results, std::int32_t& error);

}  // namespace acq::vxi11
