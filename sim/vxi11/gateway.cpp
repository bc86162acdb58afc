// SPDX-License-Identifier: MIT
#include "gateway.hpp"

#include <algorithm>
#include <chrono>
#include <thread>

#include "../log.hpp"

namespace sim {
namespace {

// Answers the core channel's calls for one session. Execute picks a handler by procedure number;
// the handler unpacks big-endian words from the arguments, checks them and the link, and only then
// uses the instrument. A refusal travels as the error word that starts the results. State carries
// over between calls: create_link has to succeed before the other procedures pass their link
// check, and a stall or abort met by one read decides later reads until device_clear.
constexpr int kInstrumentAddress = 14;
constexpr std::uint32_t kLink = 1;
constexpr std::int32_t kReasonRequestCount = 1;
constexpr std::int32_t kReasonEnd = 4;
constexpr std::int32_t kInvalidLink = 4;
constexpr std::int32_t kParameterError = 5;
constexpr std::int32_t kDeviceNotAccessible = 3;
constexpr std::int32_t kIoTimeout = 15;
constexpr std::int32_t kIoError = 17;
constexpr std::int32_t kInvalidAddress = 21;
constexpr std::int32_t kAbort = 23;
constexpr std::uint32_t kLargestWrite = 1024;

// Opaque data at `at`: its length word, its bytes; `at` moves past the
// padding. False when the bytes are not there.
bool Opaque(const std::string& bytes, std::size_t& at, std::string& value) {
  if (bytes.size() < at + 4) return false;
  const std::uint32_t length = Word(bytes, at);
  if (length > bytes.size() - at - 4) return false;
  value = bytes.substr(at + 4, length);
  // The outer % 4 turns a padding of 4 into 0: a length of 5 moves `at` by 4 + 5 + 3 = 12, a
  // length of 8 by 12 as well.
  at += 4 + length + (4 - length % 4) % 4;
  return true;
}

void PutOpaque(std::string& bytes, const std::string& value, bool pad) {
  PutWord(bytes, static_cast<std::uint32_t>(value.size()));
  bytes += value;
  if (pad) bytes.append((4 - value.size() % 4) % 4, '\0');
}

bool Digits(const std::string& text) {
  // At most five digits, so std::stoi in ParseDeviceName can neither throw nor overflow.
  return !text.empty() && text.size() < 6 &&
         std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// gpibN,A[,S] or hpibN,A[,S], N any digits or none.
bool ParseDeviceName(const std::string& name, int& address, bool& secondary) {
  std::string bus = name.substr(0, name.find(','));
  if (bus.rfind("gpib", 0) != 0 && bus.rfind("hpib", 0) != 0) return false;
  if (bus.size() > 4 && !Digits(bus.substr(4))) return false;
  if (bus.size() == name.size()) return false;
  const std::string rest = name.substr(bus.size() + 1);
  const std::size_t comma = rest.find(',');
  const std::string primary = rest.substr(0, comma);
  if (!Digits(primary)) return false;
  // All that follows the second comma must be digits: gpib0,14,3 parses with a secondary address,
  // gpib0,14,3,4 does not.
  secondary = comma != std::string::npos;
  if (secondary && !Digits(rest.substr(comma + 1))) return false;
  address = std::stoi(primary);
  return true;
}

std::string ErrorOnly(std::int32_t error) {
  std::string results;
  PutWord(results, static_cast<std::uint32_t>(error));
  return results;
}

}  // namespace

// Big-endian and without a bounds check: the caller makes sure that four bytes are there from `at`
// on.
std::uint32_t Word(const std::string& bytes, std::size_t at) {
  std::uint32_t value = 0;
  for (std::size_t i = 0; i < 4; ++i) {
    value = (value << 8) | static_cast<unsigned char>(bytes[at + i]);
  }
  return value;
}

void PutWord(std::string& bytes, std::uint32_t value) {
  for (int shift = 24; shift >= 0; shift -= 8) bytes.push_back(static_cast<char>(value >> shift));
}

void Gateway::Open(const Scenario& scenario) {
  instrument_.Open(scenario);
  linked_ = false;
  stalled_ = false;
  aborting_ = false;
  data_sent_ = 0;
}

void Gateway::Log(const std::string& line) const {
  if (!instrument_.Settings().log_path.empty()) {
    AppendLogLine(instrument_.Settings().log_path, line);
  }
}

bool Gateway::Execute(std::uint32_t procedure, const std::string& arguments,
                      std::string& results) {
  switch (procedure) {
    case 10: results = CreateLink(arguments); return true;
    case 11: results = Write(arguments); return true;
    case 12: results = Read(arguments); return true;
    case 15:  // device_clear
    case 19:  // device_local
    case 23:  // destroy_link
      results = Generic(procedure, arguments);
      return true;
    default:
      return false;
  }
}

// Create_LinkParms: clientId, lockDevice, lock_timeout, device.
std::string Gateway::CreateLink(const std::string& arguments) {
  std::size_t at = 12;
  std::string device;
  std::string results;
  std::int32_t error = 0;
  if (!Opaque(arguments, at, device)) {
    error = kParameterError;
  } else if (faults_.link_error != 0) {
    // The injected code comes before any look at the name, which is then not parsed.
    error = static_cast<std::int32_t>(faults_.link_error);
  } else {
    // gpib0,14 or hpib,14, with a secondary address after another comma.
    int address = -1;
    bool secondary = false;
    if (!ParseDeviceName(device, address, secondary)) {
      error = kInvalidAddress;
    } else if (address != kInstrumentAddress || secondary) {
      // gpib0,15 and gpib0,14,1 are well formed but reach no instrument, hence 3 and not the 21 of
      // an unreadable name.
      error = kDeviceNotAccessible;
    }
  }
  // A refused create_link also drops a link made earlier, and the link id given below is then 0,
  // which the other procedures refuse.
  linked_ = error == 0;
  Log("create_link device=" + device + " error=" + std::to_string(error));
  PutWord(results, static_cast<std::uint32_t>(error));
  PutWord(results, linked_ ? kLink : 0);
  PutWord(results, 0);  // no abort channel
  PutWord(results, kLargestWrite);
  return results;
}

// Device_WriteParms: lid, io_timeout, lock_timeout, flags, data.
std::string Gateway::Write(const std::string& arguments) {
  std::size_t at = 16;
  std::string data;
  std::string results;
  std::int32_t error = 0;
  if (arguments.size() < 16 || !Opaque(arguments, at, data)) {
    error = kParameterError;
  } else if (!linked_ || Word(arguments, 0) != kLink) {
    error = kInvalidLink;
  } else if (data.size() > kLargestWrite) {
    error = kParameterError;
  } else if (!instrument_.Write(data)) {
    error = kIoError;  // the instrument did not take it
  }
  // Short arguments are logged too, so the flags are read only when present. The END flag (8) goes
  // to the log and changes nothing else.
  const std::uint32_t flags = arguments.size() >= 16 ? Word(arguments, 12) : 0;
  Log("device_write bytes=" + Hex(data.data(), data.size()) +
      " end=" + ((flags & 8) != 0 ? "1" : "0") + " error=" + std::to_string(error));
  PutWord(results, static_cast<std::uint32_t>(error));
  PutWord(results, error == 0 ? static_cast<std::uint32_t>(data.size()) : 0);
  return results;
}

// Device_ReadParms: lid, requestSize, io_timeout, lock_timeout, flags,
// termChar. The instrument's answer to "T" is one message, END with its
// last byte.
std::string Gateway::Read(const std::string& arguments) {
  std::string results;
  if (arguments.size() < 24) return ErrorOnly(kParameterError);
  if (!linked_ || Word(arguments, 0) != kLink) return ErrorOnly(kInvalidLink);
  std::uint32_t request = Word(arguments, 4);
  // The shorter of the call's io_timeout and the limit: 10000 ms asked with a limit of 50 waits
  // 50. A negative limit counts as 0, since the cast alone would make it huge.
  const std::uint32_t wait_ms =
      std::min(Word(arguments, 8), static_cast<std::uint32_t>(std::max(faults_.longest_wait_ms, 0L)));
  if (faults_.read_chunk > 0) request = std::min<std::uint32_t>(request, faults_.read_chunk);
  std::string data;
  std::int32_t error = 0;
  std::int32_t reason = 0;
  const auto wait_out = [&] {
    std::this_thread::sleep_for(std::chrono::milliseconds(wait_ms));
    error = kIoTimeout;
  };
  // An abort answers at once, while a stalled instrument makes each further read wait out its time
  // again.
  if (aborting_) {
    error = kAbort;
  } else if (stalled_) {
    wait_out();
  } else {
    while (data.size() < request) {
      long count = static_cast<long>(request - data.size());
      if (faults_.abort_after >= 0) {
        // The bytes of earlier reads and of this one both count. With a limit of 10, 6 bytes
        // already sent and 20 requested, the first round asks for 4; once they are in, the next
        // finds 0 left and aborts, and the 4 bytes still go out beside the error.
        count = std::min(count, faults_.abort_after - data_sent_ - static_cast<long>(data.size()));
        if (count <= 0) {
          aborting_ = true;
          error = kAbort;
          break;
        }
      }
      ReadOutcome outcome = instrument_.Read(count);
      if (outcome.nothing_queued) {
        // Silence from the start is a timeout, silence after some bytes is the end of the message:
        // 5 bytes against a request of 7 come back with reason 4.
        if (data.empty()) {
          wait_out();
        } else {
          reason = kReasonEnd;
        }
        break;
      }
      if (outcome.injected_error) {
        stalled_ = true;
        wait_out();
        break;
      }
      data += outcome.bytes;
    }
    // Measured against the request as read_chunk has lowered it.
    if (error == 0 && reason == 0 && data.size() >= request) reason = kReasonRequestCount;
  }
  // Counted before the reply is sent: main.cpp compares the sum with --drop-after, the next read
  // with the abort limit.
  data_sent_ += static_cast<long>(data.size());
  if (!instrument_.Settings().log_path.empty()) {
    Log("device_read bytes=" + Hex(data.data(), data.size()) + " reason=" +
        std::to_string(reason) + " error=" + std::to_string(error));
  }
  PutWord(results, static_cast<std::uint32_t>(error));
  PutWord(results, static_cast<std::uint32_t>(reason));
  PutOpaque(results, data, !faults_.bad_padding);
  return results;
}

// device_local has no branch of its own: on a valid link it answers 0 and changes nothing.
std::string Gateway::Generic(std::uint32_t procedure, const std::string& arguments) {
  const char* name = procedure == 15 ? "device_clear" : procedure == 19 ? "device_local" : "destroy_link";
  std::int32_t error = 0;
  if (arguments.size() < 4) {
    error = kParameterError;
  } else if (!linked_ || Word(arguments, 0) != kLink) {
    error = kInvalidLink;
  } else if (procedure == 15) {
    // The link and data_sent_ stay as they are, so an abort limit already reached strikes again at
    // the next read that asks for bytes.
    instrument_.Clear();
    stalled_ = false;
    aborting_ = false;
  } else if (procedure == 23) {
    linked_ = false;
  }
  Log(std::string(name) + " error=" + std::to_string(error));
  return ErrorOnly(error);
}

}  // namespace sim
