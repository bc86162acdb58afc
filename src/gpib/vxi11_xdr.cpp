// SPDX-License-Identifier: MIT
#include "gpib/vxi11_xdr.hpp"

#include <algorithm>

namespace acq::vxi11 {
namespace {

constexpr std::uint32_t kCall = 0;
constexpr std::uint32_t kReply = 1;
constexpr std::uint32_t kRpcVersion = 2;
constexpr std::uint32_t kAuthNone = 0;
constexpr std::uint32_t kAccepted = 0;
constexpr std::uint32_t kSuccess = 0;
// Doubles as the mask for the length: its complement keeps the 31 low bits of a mark.
constexpr std::uint32_t kLastFragment = 0x80000000u;
constexpr std::size_t kLargestVerifier = 400;

std::uint32_t Word(const char* bytes) {
  // Through unsigned char, since a plain char may be signed and a byte such as 0x80 would then
  // widen to a negative number.
  const auto* b = reinterpret_cast<const unsigned char*>(bytes);
  return (std::uint32_t{b[0]} << 24) | (std::uint32_t{b[1]} << 16) | (std::uint32_t{b[2]} << 8) |
         std::uint32_t{b[3]};
}

void AppendWord(std::string& bytes, std::uint32_t value) {
  bytes.push_back(static_cast<char>(value >> 24));
  bytes.push_back(static_cast<char>(value >> 16));
  bytes.push_back(static_cast<char>(value >> 8));
  bytes.push_back(static_cast<char>(value));
}

}  // namespace

XdrWriter& XdrWriter::Uint(std::uint32_t value) {
  AppendWord(bytes_, value);
  return *this;
}

XdrWriter& XdrWriter::Opaque(std::string_view bytes) {
  Uint(static_cast<std::uint32_t>(bytes.size()));
  bytes_.append(bytes);
  bytes_.append((4 - bytes.size() % 4) % 4, '\0');
  return *this;
}

bool XdrReader::Uint(std::uint32_t& value) {
  // at_ never passes the end of bytes_, so the subtraction cannot wrap. A failed read leaves at_
  // and `value` as they were.
  if (bytes_.size() - at_ < 4) {
    return false;
  }
  value = Word(bytes_.data() + at_);
  at_ += 4;
  return true;
}

bool XdrReader::Int(std::int32_t& value) {
  std::uint32_t word = 0;
  if (!Uint(word)) {
    return false;
  }
  value = static_cast<std::int32_t>(word);
  return true;
}

bool XdrReader::Opaque(std::string& value, std::size_t largest) {
  std::uint32_t length = 0;
  // The length word is already taken here, so the last test compares with the bytes behind it. On
  // failure `value` is untouched, but the reader may stand past the length.
  if (!Uint(length) || length > largest || length > bytes_.size() - at_) {
    return false;
  }
  value.assign(bytes_.data() + at_, length);
  at_ += length;
  // A length of 5 skips 3 bytes and a length of 8 none. The cap at the bytes left keeps at_ within
  // the view when the padding is absent.
  at_ += std::min<std::size_t>((4 - length % 4) % 4, bytes_.size() - at_);
  return true;
}

std::string RecordMarked(std::string_view message, std::size_t largest_fragment) {
  // A limit of 0 would never use up the message, and one above 31 bits would run into the
  // last-fragment bit.
  largest_fragment = std::clamp<std::size_t>(largest_fragment, 1, 0x7FFFFFFF);
  std::string bytes;
  bytes.reserve(message.size() + 4 * (message.size() / largest_fragment + 1));
  do {
    const std::size_t size = std::min(message.size(), largest_fragment);
    const bool last = size == message.size();
    // 10 bytes in fragments of 4 get the marks 4, 4 and 0x80000002. An empty message still passes
    // here once and becomes a lone mark, 0x80000000.
    AppendWord(bytes, static_cast<std::uint32_t>(size) | (last ? kLastFragment : 0));
    bytes.append(message.substr(0, size));
    message.remove_prefix(size);
  } while (!message.empty());
  return bytes;
}

// Takes whole fragments from pending_ into record_ until one is marked last. At most one record
// comes out per call and later ones stay pending, so call it until it gives nullopt.
std::optional<std::string> RecordReader::Next() {
  std::size_t used = 0;
  std::optional<std::string> whole;
  while (!broken_ && !whole && pending_.size() - used >= 4) {
    const std::uint32_t mark = Word(pending_.data() + used);
    const std::size_t size = mark & ~kLastFragment;
    // Judged from the mark alone, before the fragment's bytes are waited for, and against the sum
    // of the fragments so far. record_ never exceeds the limit, so the subtraction cannot wrap.
    if (size > kLargestRecord - record_.size()) {
      broken_ = true;
      break;
    }
    if (pending_.size() - used - 4 < size) {
      // The mark stays in pending_ with the partial fragment and is read again once more bytes are
      // added.
      break;
    }
    record_.append(pending_, used + 4, size);
    used += 4 + size;
    if ((mark & kLastFragment) != 0) {
      whole = std::move(record_);
      record_.clear();
    }
  }
  pending_.erase(0, used);
  return whole;
}

// Needed before bytes of a new connection are added: leftovers of the old one would be taken for a
// mark or joined to the next record.
void RecordReader::Reset() {
  pending_.clear();
  record_.clear();
  broken_ = false;
}

// The result carries no record mark; RecordMarked adds that before sending.
std::string CallMessage(std::uint32_t xid, std::uint32_t program, std::uint32_t version,
                        std::uint32_t procedure, std::string_view arguments) {
  XdrWriter call;
  call.Uint(xid).Uint(kCall).Uint(kRpcVersion).Uint(program).Uint(version).Uint(procedure);
  call.Uint(kAuthNone).Opaque("").Uint(kAuthNone).Opaque("");
  return call.Bytes() + std::string(arguments);
}

// `results` is a view into `record`, which must outlive the reply. Each early return before the
// state is known leaves the status at kMalformed, though xid may already be filled in.
Reply ReadReply(std::string_view record) {
  Reply reply;
  XdrReader reader(record);
  std::uint32_t type = 0;
  std::uint32_t state = 0;
  if (!reader.Uint(reply.xid) || !reader.Uint(type) || type != kReply || !reader.Uint(state)) {
    return reply;
  }
  if (state != kAccepted) {
    // Denied: a version mismatch or an authentication error.
    if (reader.Uint(reply.detail)) {
      reply.status = Reply::Status::kRefused;
    }
    return reply;
  }
  std::uint32_t flavor = 0;
  std::string verifier;
  std::uint32_t accepted = 0;
  // The verifier is read only to get past it, as its length decides where the accept status lies.
  if (!reader.Uint(flavor) || !reader.Opaque(verifier, kLargestVerifier) ||
      !reader.Uint(accepted)) {
    return reply;
  }
  reply.detail = accepted;
  reply.status = accepted == kSuccess ? Reply::Status::kSuccess : Reply::Status::kRefused;
  reply.results = reader.Rest();
  return reply;
}

std::string GetPortArguments(std::uint32_t program, std::uint32_t version) {
  // Bytes() refers into the temporary writer; returning by value copies the string before the
  // writer is gone. The closing 0 fills the port field, which a GETPORT call does not use.
  return XdrWriter().Uint(program).Uint(version).Uint(kProtocolTcp).Uint(0).Bytes();
}

std::string CreateLinkArguments(std::int32_t client_id, std::uint32_t lock_timeout_ms,
                                std::string_view device) {
  return XdrWriter().Int(client_id).Uint(0).Uint(lock_timeout_ms).Opaque(device).Bytes();
}

std::string WriteArguments(std::int32_t link, std::uint32_t io_timeout_ms,
                           std::uint32_t lock_timeout_ms, std::int32_t flags,
                           std::string_view data) {
  return XdrWriter().Int(link).Uint(io_timeout_ms).Uint(lock_timeout_ms).Int(flags).Opaque(data).Bytes();
}

std::string ReadArguments(std::int32_t link, std::uint32_t request_size,
                          std::uint32_t io_timeout_ms, std::uint32_t lock_timeout_ms,
                          std::int32_t flags, char term_char) {
  // Going through unsigned char keeps a terminator of 0xFF as 0x000000FF instead of sign-extending
  // it to 0xFFFFFFFF.
  return XdrWriter()
      .Int(link)
      .Uint(request_size)
      .Uint(io_timeout_ms)
      .Uint(lock_timeout_ms)
      .Int(flags)
      .Uint(static_cast<unsigned char>(term_char))
      .Bytes();
}

std::string GenericArguments(std::int32_t link, std::int32_t flags, std::uint32_t lock_timeout_ms,
                             std::uint32_t io_timeout_ms) {
  // The lock timeout precedes the I/O timeout here, the reverse of the write and read calls.
  return XdrWriter().Int(link).Int(flags).Uint(lock_timeout_ms).Uint(io_timeout_ms).Bytes();
}

std::string LinkArguments(std::int32_t link) { return XdrWriter().Int(link).Bytes(); }

bool ReadPort(std::string_view results, std::uint32_t& port) {
  return XdrReader(results).Uint(port);
}

bool ReadLinkResults(std::string_view results, LinkResults& link) {
  XdrReader reader(results);
  if (!reader.Int(link.error)) {
    return false;
  }
  // A gateway that refuses the link may leave out the rest.
  const bool whole =
      reader.Int(link.link) && reader.Uint(link.abort_port) && reader.Uint(link.largest_write);
  // True with a nonzero error means only that `error` is valid; the other fields may keep what the
  // caller had in them.
  return whole || link.error != kNoError;
}

bool ReadWriteResults(std::string_view results, WriteResults& write) {
  XdrReader reader(results);
  if (!reader.Int(write.error)) {
    return false;
  }
  // Cleared first, so that an error reply without a size does not leave the count of an earlier
  // write.
  write.size = 0;
  return reader.Uint(write.size) || write.error != kNoError;
}

bool ReadReadResults(std::string_view results, ReadResults& read) {
  XdrReader reader(results);
  if (!reader.Int(read.error)) {
    return false;
  }
  read.data.clear();
  const bool whole = reader.Int(read.reason) && reader.Opaque(read.data, kLargestRecord);
  return whole || read.error != kNoError;
}

bool ReadErrorResults(std::string_view results, std::int32_t& error) {
  return XdrReader(results).Int(error);
}

}  // namespace acq::vxi11
