// SPDX-License-Identifier: MIT
#include "gpib/gpib_failure.hpp"

#include <cstdio>


namespace acq {
namespace {

// Status-word bits, from bit 15 down to bit 0.
constexpr const char* kStatusBitNames[16] = {
    "  ERR",  "  TMO", "  END", "  SRQI", "  RQS", "  SPOLL", "  EVENT", "  CMPL",
    "  LOK",  "  REM", "  CIC", "  ATN",  "  TACS", "  LACS", "  DTAS",  "  DCAS"};

// A code without a name, such as 9 or 13, gives an empty string: the third box text then ends at
// its arrow, while the first still shows the number.
const char* ErrorCodeName(std::int32_t code) {
  switch (code) {
    case 0: return "  EDVR";
    case 1: return "  ECIC";
    case 2: return "  ENOL";
    case 3: return "  EADR";
    case 4: return "  EARG";
    case 5: return "  ESAC";
    case 6: return "  EABO";
    case 7: return "  ENEB";
    case 8: return "  EDMA";
    case 10: return "  EOIP";
    case 11: return "  ECAP";
    case 12: return "  EFSO";
    case 14: return "  EBUS";
    case 15: return "  ESTB";
    case 16: return "  ESRQ";
    case 20: return "  ETAB";
    default: return "";
  }
}

}  // namespace

std::array<std::string, 4> GpibFailureTexts(const std::string& label, std::int32_t status,
                                            std::int32_t error, std::int32_t count) {
  char hex[16];
  // %04X sets a minimum width, not a limit: a status with high bits set prints up to eight digits,
  // which still fit `hex`.
  std::snprintf(hex, sizeof hex, "%04X", static_cast<unsigned>(static_cast<std::uint32_t>(status)));

  std::string bits = "ibsta ===> ";
  for (int bit = 15; bit >= 0; --bit) {
    if ((static_cast<std::uint32_t>(status) >> bit) & 1U) {
      // The table begins with bit 15, hence the reversed index: status 0xC100 has bits 15, 14 and
      // 8, which pick entries 0, 1 and 7 and add "  ERR  TMO  CMPL".
      bits += kStatusBitNames[15 - bit];
    }
  }

  return {label + "  ibsta = $" + hex + "  iberr = " + std::to_string(error), bits,
          std::string("iberr ===> ") + ErrorCodeName(error), "ibcntl = " + std::to_string(count)};
}

std::vector<std::string> DriverCallFailure::BoxTexts() const {
  const auto texts = GpibFailureTexts(label_, status_.status, status_.error, status_.count);
  return {texts.begin(), texts.end()};
}

}  // namespace acq
