// SPDX-License-Identifier: MIT
#pragma once
// The simulated Nicolet 3091 at board 0, primary address 14: what it answers
// to "S" and "T", piece by piece, as the scenario says.

#include <deque>
#include <string>

#include "scenario.hpp"

namespace sim {

// One message the instrument sends, ended by EOI on its last byte.
struct Piece {
  enum class Kind { kHeader, kSample, kGap, kRecord };
  std::string bytes;
  Kind kind = Kind::kHeader;
  int channel = 0;  // K: 1 for the first "T" since the device was opened
  int index = 0;    // sample N (1..4000) or record I (1..8)
};

// What a read gives: the bytes moved, whether the piece ended with them, and
// whether the scenario makes this read fail.
struct ReadOutcome {
  std::string bytes;
  bool end = false;
  bool nothing_queued = false;
  bool injected_error = false;
};

class Instrument {
 public:
  // ibdev: a fresh device with this scenario.
  void Open(const Scenario& scenario);
  void Close() {
    online_ = false;
    Clear();
  }
  bool Online() const { return online_; }
  const Scenario& Settings() const { return scenario_; }

  // Device clear: whatever was waiting to be read is dropped.
  void Clear() {
    queue_.clear();
    offset_ = 0;
  }

  // A write; false when the scenario makes this handshake fail.
  bool Write(const std::string& bytes);

  ReadOutcome Read(long count);

 private:
  void QueueChannel();
  std::string Header(int channel) const;
  std::string SampleText(int channel, int n) const;
  std::string RecordText(int channel, int index) const;

  Scenario scenario_;
  bool online_ = false;
  long handshakes_ = 0;  // "S" writes since Open
  int transfers_ = 0;    // "T" writes since Open
  std::deque<Piece> queue_;
  std::size_t offset_ = 0;  // bytes of the front piece already read
};

}  // namespace sim
