// SPDX-License-Identifier: MIT
#include "acquisition/channel_protocol.hpp"

#include <cmath>
#include <cstring>
#include <limits>

#include "common/shell.hpp"
#include "common/errors.hpp"
#include "common/int_text.hpp"
#include "common/interruption.hpp"
#include "gpib/gpib_bus.hpp"
#include "gpib/gpib_failure.hpp"

namespace acq {
namespace {

// Carries a channel's transfer over the bus and turns its parameters into scales. OpenInstrument
// gets the device handle the later calls use, SendHandshake repeats "S" until a write passes,
// ReadChannelHeader sends "T" and reads the header, and ReadChannelData then takes the samples,
// the gap and the parameter records in that order. One buffer serves commands and replies, so each
// step overwrites what the one before left there. The scale functions work on numbers alone and
// need no bus.
constexpr int kHeaderSize = 7;
constexpr int kGapSize = 2;
constexpr int kRecordSize = 5;
constexpr int kModelPosition = 2;
constexpr int kDigitPosition = 4;
constexpr char kExpectedModel = '1';

// Copies a command's 101-byte image over the buffer.
void PutCommand(CommandBuffer& buffer, char letter) {
  buffer.fill('\0');
  buffer[0] = letter;
}

// ...and writes its first byte.
void WriteCommand(Instrument& instrument, CommandBuffer& buffer, char letter) {
  PutCommand(buffer, letter);
  instrument.bus.Ibwrt(instrument.device, buffer.data(), 1);
}

bool StatusHasErr(const Instrument& instrument) {
  return (instrument.bus.Status().status & ERR) != 0;
}

void Read(Instrument& instrument, CommandBuffer& buffer, int size) {
  instrument.bus.Ibrd(instrument.device, buffer.data(), static_cast<std::size_t>(size));
}

// 10 to the power n (n >= 0) by square and multiply over the bits of n, from
// the lowest up, in extended precision. Overflows to infinity past the range.
long double PowerOfTen(std::uint64_t n) {
  // For n = 5 (binary 101) the lowest bit gives 10, the middle one only squares 100 to 10000, and
  // the top one gives 10 * 10000 = 100000.
  long double result = 1.0L;
  long double square = 10.0L;
  while (n != 0) {
    if (n & 1U) {
      result *= square;
      if (std::isinf(result)) {
        return result;
      }
    }
    n >>= 1;
    // No squaring after the last bit, so a square nobody needs cannot overflow and spoil a result
    // that is in range.
    if (n != 0) {
      square *= square;
      if (std::isinf(square)) {
        return square;  // a further bit is set: the power is out of range
      }
    }
  }
  return result;
}

}  // namespace

void OpenInstrument(Instrument& instrument) {
  instrument.device =
      instrument.bus.Ibdev(instrument.place.board, instrument.place.address, 0, kTimeoutCode, 1, 0);
  if (instrument.device < 0) {
    throw DriverCallFailure("1-ibdev error", instrument.bus.Status());
  }
  instrument.bus.Ibclr(instrument.device);
}

void SendHandshake(Instrument& instrument, CommandBuffer& buffer) {
  const auto start = std::chrono::steady_clock::now();
  for (;;) {
    ThrowIfInterrupted();
    WriteCommand(instrument, buffer, 'S');
    if (!StatusHasErr(instrument)) {
      return;
    }
    // Tested only after a failed write, so "S" goes out at least once even with a limit of zero.
    if (std::chrono::steady_clock::now() - start >= instrument.handshake_limit) {
      throw TransferError("L'oscilloscope ne répond pas");
    }
  }
}

std::int32_t ReadChannelHeader(Instrument& instrument, CommandBuffer& buffer, bool check_model) {
  // The header's read follows the write whatever its status.
  PutCommand(buffer, 'T');
  // The reply lands over the command in the same buffer. A wrong model brings a notice only; the
  // channel digit is still read and returned.
  instrument.bus.WriteThenRead(instrument.device, buffer.data(), 1, buffer.data(), kHeaderSize);
  if (check_model && buffer[kModelPosition] != kExpectedModel) {
    ShowNotice("Mauvais modèle");
  }
  return TextToInt(std::string_view(&buffer[kDigitPosition], 1));
}

char ModelByte(const CommandBuffer& buffer) { return buffer[kModelPosition]; }

std::string ParameterText(const CommandBuffer& buffer) {
  // The text ends at the first zero byte; a record that fills all five bytes has none, and its
  // length is then 5.
  const void* zero = std::memchr(buffer.data(), '\0', kRecordSize);
  const std::size_t length =
      zero != nullptr ? static_cast<std::size_t>(static_cast<const char*>(zero) - buffer.data())
                      : kRecordSize;
  return std::string(buffer.data(), length);
}

ParameterBlock ReadChannelData(Instrument& instrument, CommandBuffer& buffer, SampleStore& store,
                               std::int32_t digit, const std::function<void(int)>& progress) {
  for (int n = 1; n <= kSamplesPerChannel; ++n) {
    progress(n);
    Read(instrument, buffer, kSampleSize);
    if (StatusHasErr(instrument)) {
      throw DriverCallFailure("2-ibrd error", instrument.bus.Status());
    }
    store.Store(digit, n, buffer.data());
  }
  // These two bytes are not looked at, but they stand before the parameters: without this read
  // each record would start two bytes early.
  Read(instrument, buffer, kGapSize);
  ParameterBlock parameters{};
  for (std::int32_t& value : parameters) {
    Read(instrument, buffer, kRecordSize);
    value = TextToInt(ParameterText(buffer));
  }
  return parameters;
}

double DeriveScale(std::int32_t digit, std::int32_t power) {
  // The scale is (digit - 5) * 10^(power - 12): digit 7 and power 10 give 2 * 10^-2 = 0.02.
  // Widening to 64 bits first keeps the subtractions from overflowing at the ends of the 32-bit
  // range.
  const std::int64_t exponent = static_cast<std::int64_t>(power) - 12;
  const std::int64_t factor = static_cast<std::int64_t>(digit) - 5;
  long double scale_power = 1.0L;
  if (exponent != 0) {
    const std::uint64_t magnitude =
        static_cast<std::uint64_t>(exponent < 0 ? -exponent : exponent);
    scale_power = PowerOfTen(magnitude);
    // The power is built for the exponent's magnitude and inverted afterwards, so a far too
    // negative exponent throws here as well instead of giving 0.
    if (std::isinf(scale_power)) {
      throw FloatOverflow();
    }
    if (exponent < 0) {
      scale_power = 1.0L / scale_power;
    }
  }
  const long double product = scale_power * static_cast<long double>(factor);
  // A product that long double still holds can be too large for a double, hence the second test
  // for infinity.
  const double scale = static_cast<double>(product);
  if (std::isinf(scale)) {
    throw FloatOverflow();
  }
  return scale;
}

ChannelScales DeriveScales(const ParameterBlock& block) {
  ChannelScales scales;
  // Either scale out of range throws and no scales are returned, whereas DescribeChannel does
  // without the horizontal one.
  scales.vertical = DeriveScale(block[kVerticalDigit], block[kVerticalPower]);
  scales.horizontal = DeriveScale(block[kHorizontalDigit], block[kHorizontalPower]);
  scales.h_zero = block[kHZero];
  return scales;
}

void CloseInstrument(Instrument& instrument) {
  instrument.bus.ClearThenOffline(instrument.device);
}

}  // namespace acq
