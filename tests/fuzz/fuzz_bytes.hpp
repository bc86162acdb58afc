// SPDX-License-Identifier: MIT
#pragma once
// The fuzzer's input, read front to back: bytes, then zeros once it has run out.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>

namespace acq::test {

class Bytes {
 public:
  Bytes(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}
  bool Has() const { return at_ < size_; }
  std::uint8_t Next() { return at_ < size_ ? data_[at_++] : 0; }
  // An unsigned number of `count` bytes (8 at most), the first the lowest.
  std::uint64_t NextLE(int count) {
    std::uint64_t value = 0;
    for (int i = 0; i < count; ++i) value |= static_cast<std::uint64_t>(Next()) << (8 * i);
    return value;
  }
  // Up to `count` bytes, fewer when the input ends first.
  std::string Take(std::size_t count) {
    count = std::min(count, size_ - at_);
    std::string taken(reinterpret_cast<const char*>(data_ + at_), count);
    at_ += count;
    return taken;
  }

 private:
  const std::uint8_t* data_;
  std::size_t size_;
  std::size_t at_ = 0;
};

}  // namespace acq::test
