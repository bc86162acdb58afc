// SPDX-License-Identifier: MIT
#include "gpib/gpib_failure.hpp"

#include <gtest/gtest.h>

#include <array>
#include <string>

namespace acq {
namespace {

struct FailureCase {
  const char* label;
  std::int32_t status;
  std::int32_t error;
  std::int32_t count;
  std::array<const char*, 4> texts;
};

class GpibFailureTextsTest : public ::testing::TestWithParam<FailureCase> {};

TEST_P(GpibFailureTextsTest, FourBoxTexts) {
  const FailureCase& c = GetParam();
  const auto texts = GpibFailureTexts(c.label, c.status, c.error, c.count);
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(texts[i], c.texts[i]) << "box " << i + 1;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, GpibFailureTextsTest,
    ::testing::Values(
        // The reference example: ERR, TMO, CMPL; EABO; nothing moved.
        FailureCase{"2-ibrd error", 0xC100, 6, 0,
                    {"2-ibrd error  ibsta = $C100  iberr = 6", "ibsta ===>   ERR  TMO  CMPL",
                     "iberr ===>   EABO", "ibcntl = 0"}},
        // No bit set: four zeros, a bare second box; code 0 is EDVR.
        FailureCase{"1-ibdev error", 0, 0, 0,
                    {"1-ibdev error  ibsta = $0000  iberr = 0", "ibsta ===> ", "iberr ===>   EDVR",
                     "ibcntl = 0"}},
        FailureCase{"1-ibdev error", 0x8000, 2, 5,
                    {"1-ibdev error  ibsta = $8000  iberr = 2", "ibsta ===>   ERR",
                     "iberr ===>   ENOL", "ibcntl = 5"}},
        // Every bit, named from 15 down to 0; small values padded to 4 digits.
        FailureCase{"x", 0xFFFF, 20, 7,
                    {"x  ibsta = $FFFF  iberr = 20",
                     "ibsta ===>   ERR  TMO  END  SRQI  RQS  SPOLL  EVENT  CMPL  LOK  REM  CIC  "
                     "ATN  TACS  LACS  DTAS  DCAS",
                     "iberr ===>   ETAB", "ibcntl = 7"}},
        FailureCase{"x", 0x0001, 14, 0,
                    {"x  ibsta = $0001  iberr = 14", "ibsta ===>   DCAS", "iberr ===>   EBUS",
                     "ibcntl = 0"}},
        // Bits above 15 show in the hexadecimal form only; a negative word
        // shows unsigned, eight digits.
        FailureCase{"x", 0x18000, 9, -1,
                    {"x  ibsta = $18000  iberr = 9", "ibsta ===>   ERR", "iberr ===> ",
                     "ibcntl = -1"}},
        FailureCase{"x", static_cast<std::int32_t>(0xFFFF0100u), -1, 2147483647,
                    {"x  ibsta = $FFFF0100  iberr = -1", "ibsta ===>   CMPL", "iberr ===> ",
                     "ibcntl = 2147483647"}}));

}  // namespace
}  // namespace acq
