// SPDX-License-Identifier: MIT
#include "instrument.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace sim {
namespace {

constexpr double kPi = 3.14159265358979323846;

// Parameter block of every channel unless the scenario says otherwise:
// Reset V-Zero, Reset H-Zero, Rien, H-zero, V-Norm Digit, V-Norm Power,
// H-Norm Digit, H-Norm Power; that is 1 mV and 1 us per unit.
constexpr long kDefaultParameters[kRecords] = {0, 0, 0, 100, 6, 9, 6, 6};

// A number as the instrument writes it: five characters, zero padded after
// the sign ("00123", "-0050").
std::string FiveCharacters(long value) {
  // The width of five counts the sign, so -50 gives "-0050". It is a minimum: 123456 would come
  // out as six characters.
  char text[16];
  std::snprintf(text, sizeof text, "%05ld", value);
  return text;
}

// Odd channels (in order of "T") carry a sine, even ones a damped oscillation.
long Waveform(int channel, int n) {
  // `n` starts at 1, so `t` runs from 0 to just below 1. The sine makes four periods per channel;
  // the damped wave starts at 3000 - 50 = 2950.
  const double t = static_cast<double>(n - 1) / kSamples;
  double value = 0;
  if (channel % 2 == 1) {
    value = 2000.0 * std::sin(2.0 * kPi * 4.0 * t);
  } else {
    value = 3000.0 * std::exp(-4.0 * t) * std::cos(2.0 * kPi * 10.0 * t) - 50.0;
  }
  return std::lround(value);
}

}  // namespace

void Instrument::Open(const Scenario& scenario) {
  // A copy of its own, because Read erases each injected error from it once used.
  scenario_ = scenario;
  online_ = true;
  handshakes_ = 0;
  transfers_ = 0;
  Clear();
}

bool Instrument::Write(const std::string& bytes) {
  // Handshakes are counted per write, not per 'S'. With two failures set, writes 1 and 2 return
  // false here, before any 'T' in them is looked at.
  if (bytes.find('S') != std::string::npos) {
    ++handshakes_;
    if (scenario_.handshake_always_fails || handshakes_ <= scenario_.handshake_failures) {
      return false;
    }
  }
  for (char c : bytes) {
    if (c == 'T') {
      QueueChannel();
    }
  }
  return true;
}

std::string Instrument::Header(int channel) const {
  if (auto it = scenario_.headers.find(channel); it != scenario_.headers.end()) {
    return it->second;
  }
  // Channel 1 takes the first digit, and channels past the end repeat the last: with "7x", channel
  // 3 gets 'x'. The string must not be empty, or `size() - 1` wraps.
  const std::string& digits = scenario_.channels;
  const char digit =
      digits[std::min<std::size_t>(static_cast<std::size_t>(channel) - 1, digits.size() - 1)];
  return std::string{'N', '3', scenario_.model, 'C', digit, '\r', '\n'};
}

std::string Instrument::SampleText(int channel, int n) const {
  if (auto it = scenario_.samples.find({channel, n}); it != scenario_.samples.end()) {
    return it->second;
  }
  return FiveCharacters(Waveform(channel, n));
}

std::string Instrument::RecordText(int channel, int index) const {
  if (auto it = scenario_.records.find({channel, index}); it != scenario_.records.end()) {
    return it->second;
  }
  // A whole record text wins over a parameter value, and that over the default. A value left unset
  // falls back to the default through value_or.
  long value = kDefaultParameters[index - 1];
  if (auto it = scenario_.parameters.find(channel); it != scenario_.parameters.end()) {
    value = it->second[static_cast<std::size_t>(index - 1)].value_or(value);
  }
  return FiveCharacters(value);
}

void Instrument::QueueChannel() {
  // Incremented first, so channels count from 1 as the scenario's keys do. The pieces go behind
  // whatever is still unread.
  const int channel = ++transfers_;
  queue_.push_back({Header(channel), Piece::Kind::kHeader, channel, 0});
  for (int n = 1; n <= kSamples; ++n) {
    queue_.push_back({SampleText(channel, n), Piece::Kind::kSample, channel, n});
  }
  const auto gap = scenario_.gaps.find(channel);
  queue_.push_back({gap != scenario_.gaps.end() ? gap->second : std::string("\r\n"),
                    Piece::Kind::kGap, channel, 0});
  for (int index = 1; index <= kRecords; ++index) {
    queue_.push_back({RecordText(channel, index), Piece::Kind::kRecord, channel, index});
  }
}

ReadOutcome Instrument::Read(long count) {
  ReadOutcome outcome;
  if (queue_.empty()) {
    outcome.nothing_queued = true;
    return outcome;
  }
  const Piece& piece = queue_.front();
  // Only a sample not yet begun can fail. The erase both tests for the error and uses it up, so a
  // repeated read gets the sample.
  if (offset_ == 0 && piece.kind == Piece::Kind::kSample &&
      scenario_.read_errors.erase({piece.channel, piece.index}) != 0) {
    outcome.injected_error = true;  // once; the sample stays queued
    return outcome;
  }
  const std::size_t left = piece.bytes.size() - offset_;
  // A read never crosses into the next piece, however large `count` is; a negative count moves
  // nothing.
  const std::size_t moved = std::min(left, static_cast<std::size_t>(std::max(count, 0L)));
  outcome.bytes = piece.bytes.substr(offset_, moved);
  offset_ += moved;
  // An empty piece passes this test at once, so it ends with no bytes moved. `piece` refers to the
  // front of the queue and is invalid after the pop.
  if (offset_ == piece.bytes.size()) {
    outcome.end = true;
    queue_.pop_front();
    offset_ = 0;
  }
  return outcome;
}

}  // namespace sim
