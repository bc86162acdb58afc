// SPDX-License-Identifier: MIT
#pragma once
// The sample texts of one transfer, in two banks of 4000 slots.

#include <array>
#include <cassert>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string_view>

#include "common/channel_values.hpp"

namespace acq {

inline constexpr int kBanks = 2;
inline constexpr std::size_t kSampleSize = 5;  // bytes of one sample, zero bytes included

// 8000 slots of 5 bytes in one block; sample n (1..4000) of channel digit d
// is in slot d * 4000 + n - 1. A slot that no channel filled reads as the
// empty text; a filled one as its 5 bytes exactly.
class SampleStore {
 public:
  SampleStore() : slots_(std::make_unique<Slot[]>(kBanks * kSamplesPerChannel)) {}

  static bool HasBank(std::int32_t digit) noexcept { return digit >= 0 && digit < kBanks; }

  // digit must have a bank, n runs from 1 to 4000; `bytes` holds 5 bytes.
  void Store(std::int32_t digit, int n, const char* bytes) noexcept {
    Slot& slot = slots_[Index(digit, n)];
    std::memcpy(slot.bytes.data(), bytes, kSampleSize);
    slot.filled = true;
  }
  std::string_view Sample(std::int32_t digit, int n) const noexcept {
    const Slot& slot = slots_[Index(digit, n)];
    return slot.filled ? std::string_view(slot.bytes.data(), kSampleSize) : std::string_view();
  }

 private:
  struct Slot {
    std::array<char, kSampleSize> bytes{};
    bool filled = false;
  };
  static std::size_t Index(std::int32_t digit, int n) noexcept {
    assert(HasBank(digit) && n >= 1 && n <= kSamplesPerChannel);
    return static_cast<std::size_t>(digit) * kSamplesPerChannel + static_cast<std::size_t>(n - 1);
  }
  std::unique_ptr<Slot[]> slots_;
};

}  // namespace acq
