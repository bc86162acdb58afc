#pragma once
// Values shared by the channel protocol, the transfer command and the file.

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace acq {

inline constexpr int kSamplesPerChannel = 4000;
inline constexpr int kBanks = 2;

// The 8 values read after a channel's samples, in order of arrival.
using ParameterBlock = std::array<std::int32_t, 8>;

// 8000 text slots in two banks; sample n (1..4000) of channel digit d is in
// slot d * 4000 + n - 1. Every slot starts as the empty text.
class SampleStore {
 public:
  SampleStore() : slots_(kBanks * kSamplesPerChannel) {}

  static bool HasBank(std::int32_t digit) noexcept { return digit >= 0 && digit < kBanks; }

  // digit must have a bank, n runs from 1 to 4000.
  void Store(std::int32_t digit, int n, std::string text) {
    slots_.at(static_cast<std::size_t>(digit) * kSamplesPerChannel + n - 1) = std::move(text);
  }
  const std::string& Slot(int index) const { return slots_.at(static_cast<std::size_t>(index)); }
  const std::string& Sample(std::int32_t digit, int n) const {
    return Slot(digit * kSamplesPerChannel + n - 1);
  }

 private:
  std::vector<std::string> slots_;
};

}  // namespace acq
