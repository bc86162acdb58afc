// SPDX-License-Identifier: MIT
// A bus setting that is not one of its forms ends the transfer at once, in
// the exception box: the output file and the bus are left as they were.

#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "e2e/transfer_fixture.hpp"

namespace acq::test {
namespace {

class MalformedBus : public TransferTest {
 protected:
  ~MalformedBus() override { unsetenv("ACQ3091_BUS"); }
};

TEST_F(MalformedBus, IsRefusedBeforeTheFileAndTheBus) {
  window.file = folder.File("kept.txt");
  std::ofstream(window.file, std::ios::binary) << "old contents";
  setenv("ACQ3091_BUS", "prologix:tcp:", 1);

  EXPECT_EQ(Run(), TransferOutcome::kFailed);
  EXPECT_EQ(Describe(Boxes()),
            "Nicolet 3091: Réglage du bus incorrect (ACQ3091_BUS) : 'prologix:tcp:'.\n");
  EXPECT_EQ(FileBytes(), "old contents");
  EXPECT_TRUE(Calls().empty()) << "the bus must stay untouched";
  EXPECT_EQ(window.calls, std::vector<std::string>{"AskOutputFile"});

  // The next transfer, with the setting mended, goes through.
  setenv("ACQ3091_BUS", "driver", 1);
  EXPECT_EQ(Run(), TransferOutcome::kCompleted) << Describe(Boxes());
}

}  // namespace
}  // namespace acq::test
