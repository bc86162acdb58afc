// SPDX-License-Identifier: MIT
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "output/number_digits.hpp"

namespace acq::detail {

namespace {

// A non-negative whole number of any size, in base 2^32, lowest word first.
// Only what the exact decimal expansion needs.
class BigUnsigned {
 public:
  explicit BigUnsigned(std::uint64_t value) {
    words_.push_back(static_cast<std::uint32_t>(value));
    words_.push_back(static_cast<std::uint32_t>(value >> 32));
    Trim();
  }

  void MultiplyBy(std::uint32_t factor) {
    std::uint64_t carry = 0;
    for (std::uint32_t& word : words_) {
      const std::uint64_t product = static_cast<std::uint64_t>(word) * factor + carry;
      word = static_cast<std::uint32_t>(product);
      carry = product >> 32;
    }
    if (carry != 0) {
      words_.push_back(static_cast<std::uint32_t>(carry));
    }
  }

  void ShiftLeft(unsigned bits) {
    const unsigned whole = bits / 32;
    const unsigned part = bits % 32;
    if (part != 0) {
      std::uint32_t carry = 0;
      for (std::uint32_t& word : words_) {
        const std::uint32_t next = word >> (32 - part);
        word = (word << part) | carry;
        carry = next;
      }
      if (carry != 0) {
        words_.push_back(carry);
      }
    }
    words_.insert(words_.begin(), whole, 0U);
  }

  // Divides in place and gives the remainder.
  std::uint32_t DivideBy(std::uint32_t divisor) {
    std::uint64_t remainder = 0;
    for (auto it = words_.rbegin(); it != words_.rend(); ++it) {
      const std::uint64_t current = (remainder << 32) | *it;
      *it = static_cast<std::uint32_t>(current / divisor);
      remainder = current % divisor;
    }
    Trim();
    return static_cast<std::uint32_t>(remainder);
  }

  bool IsZero() const { return words_.empty(); }

  // All decimal digits, most significant first.
  std::string Decimal() const {
    BigUnsigned rest = *this;
    std::string reversed;
    while (!rest.IsZero()) {
      std::uint32_t chunk = rest.DivideBy(1000000000U);
      for (int i = 0; i < 9; ++i) {
        reversed += static_cast<char>('0' + chunk % 10);
        chunk /= 10;
      }
    }
    while (!reversed.empty() && reversed.back() == '0') {
      reversed.pop_back();
    }
    return std::string(reversed.rbegin(), reversed.rend());
  }

 private:
  void Trim() {
    while (!words_.empty() && words_.back() == 0) {
      words_.pop_back();
    }
  }
  std::vector<std::uint32_t> words_;
};

// The exact decimal digits of a finite, non-zero |v| and its exponent E,
// with |v| = 0.digits × 10^E.
void ExactDigits(Extended magnitude, std::string& digits, long& exponent) {
  int binary_exponent = 0;
  const Extended fraction = std::frexp(magnitude, &binary_exponent);  // [0.5, 1)
  // 64 significand bits: fraction × 2^64 is a whole number, exactly.
  const auto significand = static_cast<std::uint64_t>(std::ldexp(fraction, 64));
  long shift = static_cast<long>(binary_exponent) - 64;  // |v| = significand × 2^shift
  BigUnsigned number(significand);
  long decimal_shift = 0;  // |v| = number × 10^decimal_shift
  if (shift >= 0) {
    number.ShiftLeft(static_cast<unsigned>(shift));
  } else {
    // m / 2^k = m × 5^k / 10^k
    for (long k = -shift; k > 0;) {
      const long step = k >= 13 ? 13 : k;  // 5^13 fits in 32 bits
      std::uint32_t power = 1;
      for (long i = 0; i < step; ++i) {
        power *= 5;
      }
      number.MultiplyBy(power);
      k -= step;
    }
    decimal_shift = shift;
  }
  digits = number.Decimal();
  exponent = static_cast<long>(digits.size()) + decimal_shift;
}

// Keeps the first `count` digits, one higher in the last place when `up`; a
// carry past the first digit gives the single digit 1, one place higher.
void KeepDigits(std::string& digits, long& exponent, std::size_t count, bool up) {
  digits.resize(count);
  if (!up) {
    return;
  }
  for (auto it = digits.rbegin(); it != digits.rend(); ++it) {
    if (*it != '9') {
      ++*it;
      return;
    }
    *it = '0';
  }
  digits.insert(digits.begin(), '1');
  digits.pop_back();
  ++exponent;
}

// Rounds the digits to nearest at `count` significant digits, ties to even.
void RoundToNearest(std::string& digits, long& exponent, std::size_t count) {
  if (digits.size() <= count) {
    return;
  }
  const char first_dropped = digits[count];
  const bool beyond_half = digits.find_first_not_of('0', count + 1) != std::string::npos;
  const bool odd = (digits[count - 1] - '0') % 2 == 1;
  KeepDigits(digits, exponent, count,
             first_dropped > '5' || (first_dropped == '5' && (beyond_half || odd)));
}

// Cuts to `count` significant digits, raising the last kept one when the
// first cut is 5 or more.
void RoundHalfUp(std::string& digits, long& exponent, std::size_t count) {
  if (digits.size() <= count) {
    return;
  }
  KeepDigits(digits, exponent, count, digits[count] >= '5');
}

}  // namespace

NumberDigits ExpandedDigits(Extended magnitude) {
  std::string digits;
  long exponent = 0;
  ExactDigits(magnitude, digits, exponent);
  RoundToNearest(digits, exponent, 18);
  RoundHalfUp(digits, exponent, 15);
  while (digits.size() > 1 && digits.back() == '0') {
    digits.pop_back();
  }
  NumberDigits result;
  result.count = static_cast<int>(digits.size());
  digits.copy(result.digits, digits.size());
  result.exponent = static_cast<int>(exponent);
  return result;
}

}  // namespace acq::detail
