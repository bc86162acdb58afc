// SPDX-License-Identifier: MIT
#pragma once
// The conversation with the oscilloscope on the bus, byte for byte.

#include <array>
#include <chrono>
#include <cstdint>
#include <functional>
#include <string>

#include "common/channel_values.hpp"
#include "common/sample_store.hpp"

namespace acq {

class GpibBus;

inline constexpr int kCommandBufferSize = 101;
inline constexpr int kDefaultBoard = 0;
inline constexpr int kDefaultAddress = 14;
inline constexpr int kTimeoutCode = 13;  // 10 s per write or read
inline constexpr std::chrono::milliseconds kHandshakeLimit{10000};

// Every command is written from this buffer and every read lands at its
// start; a read changes only the bytes it fills. One per transfer.
using CommandBuffer = std::array<char, kCommandBufferSize>;

// Where the oscilloscope sits: the board's index and its primary address.
struct InstrumentPlace {
  int board = kDefaultBoard;
  int address = kDefaultAddress;
  bool operator==(const InstrumentPlace&) const = default;
};

// The oscilloscope on a bus: the bus, the descriptor that ibdev gave, how
// long the handshake is tried, and where it sits.
struct Instrument {
  GpibBus& bus;
  int device = 0;
  std::chrono::milliseconds handshake_limit = kHandshakeLimit;
  InstrumentPlace place;
};

// ibdev at the instrument's board and address; DriverCallFailure "1-ibdev error" when it gives a
// negative descriptor; then a device clear.
void OpenInstrument(Instrument& instrument);

// Writes "S" until a write ends without ERR. Past the instrument's handshake
// limit since the first write, throws TransferError "L'oscilloscope ne
// répond pas"; with an interruption pending before a write, TransferInterrupted.
void SendHandshake(Instrument& instrument, CommandBuffer& buffer);

// Writes "T", reads the 7-byte header, optionally checks the model byte
// (notice "Mauvais modèle") and gives the channel digit (ConversionError when
// byte 4 is not a decimal digit).
std::int32_t ReadChannelHeader(Instrument& instrument, CommandBuffer& buffer, bool check_model);

// The model byte of the header that ReadChannelHeader left in the buffer.
char ModelByte(const CommandBuffer& buffer);

// Reads 4000 samples into the bank of `digit`, which must have one (calling
// `progress(n)` before sample n; DriverCallFailure "2-ibrd error" when a sample read
// ends with ERR), then the 2-byte gap and the 8 parameter records, whose
// values it gives.
ParameterBlock ReadChannelData(Instrument& instrument, CommandBuffer& buffer, SampleStore& store,
                               std::int32_t digit,
                               const std::function<void(int)>& progress);

// The text of a parameter record: its bytes up to the first zero byte.
std::string ParameterText(const CommandBuffer& buffer);

// (digit - 5) * 10^(power - 12), in extended precision, rounded to a double.
// Throws FloatOverflow when the power or the scale leaves the range.
double DeriveScale(std::int32_t digit, std::int32_t power);
ChannelScales DeriveScales(const ParameterBlock& block);

// Device clear, then offline.
void CloseInstrument(Instrument& instrument);

}  // namespace acq
