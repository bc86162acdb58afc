// SPDX-License-Identifier: MIT
#include "gpib/prologix_controller.hpp"

#include <algorithm>
#include <cstring>

namespace acq {
namespace {

// Speaks the controller's "++" line language over a byte port, with a deadline on every exchange.
// Configure comes first, as it sets the address and read mode that later calls rely on. Answer
// lines and instrument data gather in the same buffer, `arrived_`, where `used_` marks how much
// has been handed out. ReadData can leave a ++read under way for the next call, while writes and
// other commands clear that flag so the next read asks again.
constexpr char kEscape = 0x1B;
// A read with nothing arriving for the controller's own wait for the
// instrument and this much more has ended on the controller's side.
constexpr std::chrono::milliseconds kReadOverMargin{500};
// With the default answer bound of 5000 ms, a silent controller is asked about five times before
// Configure gives up.
constexpr std::chrono::milliseconds kAskAgain{1000};
constexpr std::size_t kChunk = 16384;

Deadline Earlier(Deadline a, Deadline b) { return a < b ? a : b; }

// Keeps how the exchange ended but replaces the port's own byte count, which may be that of a
// command, with the data bytes given to the caller.
PortResult Moved(const PortResult& result, std::size_t bytes) {
  return {result.status, bytes, result.system_error};
}

// The first word of a line, blanks around it taken off.
std::string FirstWord(const std::string& line) {
  const std::size_t start = line.find_first_not_of(" \t");
  if (start == std::string::npos) {
    return std::string();
  }
  // Without a blank after the word, npos minus `start` still reaches past the end, so substr takes
  // the rest: "5 96" and "5" both give "5".
  return line.substr(start, line.find_first_of(" \t", start) - start);
}

}  // namespace

// Escapes the bytes the controller would take for itself, so only the last newline ends the line.
// The three bytes "A+\n" go out as six: A, escape, +, escape, newline, newline. The reserve covers
// the worst case, every byte escaped.
std::string ControllerDataLine(std::string_view bytes) {
  std::string line;
  line.reserve(bytes.size() * 2 + 1);
  for (const char c : bytes) {
    if (c == '\r' || c == '\n' || c == kEscape || c == '+') {
      line.push_back(kEscape);
    }
    line.push_back(c);
  }
  line.push_back('\n');
  return line;
}

PrologixController::PrologixController(std::unique_ptr<BytePort> port,
                                       const ControllerTimes& times)
    : port_(std::move(port)), times_(times) {}

PortResult PrologixController::Send(const std::string& line, Deadline deadline) {
  return port_->Write(line.data(), line.size(), deadline);
}

PortResult PrologixController::Receive(Deadline deadline) {
  DropGivenOut(arrived_, used_);
  const std::size_t before = arrived_.size();
  arrived_.resize(before + kChunk);
  PortResult result;
  do {
    // A wait may end a little before the deadline as this clock reads it.
    result = port_->Read(arrived_.data() + before, kChunk, deadline);
  } while (result.status == PortResult::Status::kTimedOut && Clock::now() < deadline);
  // Cuts off the unfilled part of the chunk after a timeout or failure too, or filler bytes would
  // later be read as data.
  arrived_.resize(before + result.bytes);
  return result;
}

void PrologixController::ForgetPending() {
  arrived_.clear();
  used_ = 0;
}

// An unfinished line stays in `arrived_` when the wait ends, so a later call can complete it.
PortResult PrologixController::ReadLine(std::string& line, Deadline deadline) {
  for (;;) {
    const std::size_t end = arrived_.find('\n', used_);
    if (end != std::string::npos) {
      line.assign(arrived_, used_, end - used_);
      used_ = end + 1;
      if (!line.empty() && line.back() == '\r') {
        line.pop_back();
      }
      return {};
    }
    const PortResult got = Receive(deadline);
    if (got.status != PortResult::Status::kDone) {
      return got;
    }
  }
}

PortResult PrologixController::Configure(const DeviceAddress& device, Deadline deadline) {
  port_->DropInput();
  ForgetPending();
  std::string line;
  const Deadline answer_deadline = Earlier(deadline, DeadlineAfter(times_.answer_bound));
  for (;;) {
    const PortResult sent = Send("++ver\n", answer_deadline);
    if (sent.status != PortResult::Status::kDone) {
      return sent;
    }
    const PortResult answered = ReadLine(line, Earlier(answer_deadline, DeadlineAfter(kAskAgain)));
    // Any complete line counts as the answer; its text is not examined.
    if (answered.status == PortResult::Status::kDone) {
      break;
    }
    if (answered.status == PortResult::Status::kFailed || Clock::now() >= answer_deadline) {
      return answered;
    }
  }

  std::string address = std::to_string(device.primary);
  if (device.secondary != 0) {
    address += " " + std::to_string(device.secondary);
  }
  const std::string setup = "++mode 1\n++addr " + address + "\n++auto 0\n++eoi " +
                            (device.eoi ? "1" : "0") + "\n++eos 3\n++eot_enable 0\n++read_tmo_ms " +
                            std::to_string(times_.read_timeout.count()) + "\n++addr\n";
  // The last ++addr has no argument and so asks for the address back: its answer marks the end of
  // the setup and of older answers.
  const PortResult sent = Send(setup, deadline);
  if (sent.status != PortResult::Status::kDone) {
    return sent;
  }
  // Answers to a ++ver asked again come before the address.
  const Deadline sync_deadline = Earlier(deadline, DeadlineAfter(times_.answer_bound));
  do {
    const PortResult answered = ReadLine(line, sync_deadline);
    if (answered.status != PortResult::Status::kDone) {
      return answered;
    }
  } while (FirstWord(line) != std::to_string(device.primary));
  ForgetPending();
  read_under_way_ = false;
  return {};
}

PortResult PrologixController::WriteData(std::string_view bytes, Deadline deadline) {
  read_under_way_ = false;
  return Send(ControllerDataLine(bytes), deadline);
}

PortResult PrologixController::Command(std::string_view command, Deadline deadline) {
  read_under_way_ = false;
  return Send(std::string(command) + "\n", deadline);
}

PortResult PrologixController::Clear(Deadline deadline) {
  // Both places are emptied, the bytes already received and those waiting in the port, so the rest
  // of an old answer is not taken for a new one.
  ForgetPending();
  port_->DropInput();
  return Command("++clr", deadline);
}

PortResult PrologixController::Query(std::string_view command, std::string& answer,
                                     Deadline deadline) {
  ForgetPending();
  port_->DropInput();
  const PortResult sent = Command(command, deadline);
  if (sent.status != PortResult::Status::kDone) {
    return sent;
  }
  return ReadLine(answer, deadline);
}

// One ++read can serve several calls: if 100 bytes arrive for a call wanting 10, the other 90 stay
// pending, and a next call for 50 sends nothing.
PortResult PrologixController::ReadData(char* buffer, std::size_t size, Deadline deadline) {
  while (Pending() < size) {
    if (!read_under_way_) {
      const PortResult sent = Send("++read eoi\n", deadline);
      if (sent.status != PortResult::Status::kDone) {
        return Moved(sent, 0);
      }
      read_under_way_ = true;
      last_arrival_ = Clock::now();
      ++read_commands_;
    }
    // Silence is counted from the last arrival, even one in an earlier call: with the default 3000
    // ms the limit is 3.5 s, unless the call's deadline comes first.
    const PortResult got = Receive(Earlier(deadline, last_arrival_ + times_.read_timeout + kReadOverMargin));
    if (got.status == PortResult::Status::kDone) {
      last_arrival_ = Clock::now();
      continue;
    }
    if (got.status == PortResult::Status::kFailed) {
      return Moved(got, 0);
    }
    if (Clock::now() >= deadline) {
      break;
    }
    read_under_way_ = false;  // the controller has given up waiting: ask again
  }
  // Reached with enough bytes or with the deadline past. A short count is still handed over: 40
  // pending of 100 wanted gives kTimedOut with 40 moved.
  const std::size_t moved = std::min(size, Pending());
  std::memcpy(buffer, arrived_.data() + used_, moved);
  used_ += moved;
  return {moved == size ? PortResult::Status::kDone : PortResult::Status::kTimedOut, moved, 0};
}

}  // namespace acq
