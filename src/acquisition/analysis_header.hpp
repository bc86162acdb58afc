// SPDX-License-Identifier: MIT
#pragma once
// What the file for analysis tools tells about a transfer besides its data:
// gathered while the transfer runs.

#include <cstdint>
#include <string>

#include "common/channel_values.hpp"
#include "gpib/bus_setting.hpp"
#include "output/analysis_file.hpp"

namespace acq {

// "driver, carte 0, adresse 14", "prologix:tcp:HOST:PORT, adresse 14"...
std::string BusDescription(const BusChoice& bus, int board, int address);

// A channel for the comment lines. The horizontal scale is derived here; one
// out of range is left out rather than stopping the transfer.
AnalysisChannel DescribeChannel(std::int32_t digit, const ParameterBlock& block);

}  // namespace acq
