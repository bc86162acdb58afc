// SPDX-License-Identifier: MIT
// The transfer command and an interruption (here a real SIGTERM, raised in
// this process with the program's handlers installed): it ends as an error
// does, and gives everything back before its message appears.

#include <gtest/gtest.h>
#include <poll.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "common/interruption.hpp"
#include "e2e/transfer_fixture.hpp"
#include "support/old_file.hpp"
#include "support/open_files.hpp"

namespace acq::test {
namespace {

constexpr int kSignals[] = {SIGINT, SIGTERM, SIGHUP};

// The program's handlers for the length of a test; the previous actions and
// no pending interruption afterwards.
class Interruption : public TransferTest {
 protected:
  Interruption() {
    for (std::size_t i = 0; i < std::size(kSignals); ++i) sigaction(kSignals[i], nullptr, &saved_[i]);
    InstallInterruptionHandlers();
  }
  ~Interruption() override {
    ClearInterruption();
    for (std::size_t i = 0; i < std::size(kSignals); ++i) sigaction(kSignals[i], &saved_[i], nullptr);
  }

 private:
  struct sigaction saved_[std::size(kSignals)] {};
};

bool Readable(int fd) {
  pollfd wait{fd, POLLIN, 0};
  return poll(&wait, 1, 0) == 1;
}

struct WhenRow {
  std::string name;
  std::string settings;
  bool raw;
  // The window's call during which the signal comes, and at which position
  // or read; "" before the transfer; "Later" from another thread, `value`
  // milliseconds after the start.
  std::string call;
  int value;
  std::vector<std::string> bus;  // the calls' names, when few
  std::size_t lines;             // what the file keeps, or kOldBytesKept; kNoFile
};

constexpr std::size_t kNoFile = static_cast<std::size_t>(-1);

class InterruptionWhen : public Interruption, public ::testing::WithParamInterface<WhenRow> {};

TEST_P(InterruptionWhen, EndsTheTransferAndReleasesBeforeItsMessage) {
  const WhenRow& row = GetParam();
  window.two_channels = true;
  window.raw = row.raw;
  window.during = [&](const std::string& call, int value) {
    if (call == row.call && value == row.value) raise(SIGTERM);
  };
  struct Seen {
    bool file_open, progress_visible, wait_cursor;
    std::vector<LoggedCall> bus;
  };
  std::vector<Seen> seen;
  shell.on_box = [&](const Box&) {
    seen.push_back({FileHeldOpen(window.file), window.progress_visible, window.wait_cursor, Calls()});
  };
  window.file = folder.File("acquisition.txt");
  if (row.lines != kNoFile) WriteOldFile(window.file);
  if (row.call.empty()) raise(SIGTERM);
  std::thread later;
  if (row.call == "Later") {
    later = std::thread([&] {
      std::this_thread::sleep_for(std::chrono::milliseconds(row.value));
      kill(getpid(), SIGTERM);
    });
  }

  EXPECT_EQ(Run(row.settings), TransferOutcome::kInterrupted);
  if (later.joinable()) later.join();
  EXPECT_EQ(Describe(Boxes()), "Nicolet 3091: Transfert interrompu.\n");
  EXPECT_TRUE(InterruptionPending());
  EXPECT_TRUE(Readable(InterruptionDescriptor())) << "a watcher must be woken";

  if (row.lines == kNoFile) {
    EXPECT_FALSE(std::filesystem::exists(window.file));
  } else {
    ExpectOldBytesOrWholeLines(FileBytes(), row.lines);
  }
  const auto calls = Calls();
  if (!row.bus.empty() || calls.empty()) {
    std::vector<std::string> names;
    for (const LoggedCall& call : calls) {
      // A handshake that never succeeds may be written any number of times.
      if (call.name == "ibwrt" && (names.empty() || names.back() != "ibwrt")) names.push_back("ibwrt");
      else if (call.name != "ibwrt") names.push_back(call.name);
    }
    EXPECT_EQ(names, row.bus);
  }

  // When the message appears, everything is given back already.
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_FALSE(seen[0].file_open);
  EXPECT_FALSE(seen[0].progress_visible);
  EXPECT_FALSE(seen[0].wait_cursor);
  if (!calls.empty()) {
    ASSERT_GE(seen[0].bus.size(), 2u);
    EXPECT_EQ(seen[0].bus[seen[0].bus.size() - 2].name, "ibclr");
    EXPECT_EQ(seen[0].bus.back().name, "ibonl");
    EXPECT_EQ(seen[0].bus.back().Field("v"), "0");
  }
  EXPECT_FALSE(window.progress_visible);
  EXPECT_FALSE(window.wait_cursor);
}

INSTANTIATE_TEST_SUITE_P(
    Rows, InterruptionWhen,
    ::testing::Values(
        // While the save dialog was up: nothing is created, the bus untouched.
        WhenRow{"BeforeTheFile", "", false, "", 0, {}, kNoFile},
        // Before the first line to write, an old file keeps its bytes.
        WhenRow{"BeforeTheHandshake", "", false, "RedrawNow", 0,
                {"ibdev", "ibclr", "ibclr", "ibonl"}, kOldBytesKept},
        // A handshake that fails is not written again for 10 s.
        WhenRow{"DuringTheHandshake", "handshake_fail=always", false, "Later", 300,
                {"ibdev", "ibclr", "ibwrt", "ibclr", "ibonl"}, kOldBytesKept},
        WhenRow{"DuringTheSecondChannel", "", false, "Progress", 4100, {}, 8},
        // The signal comes as the data lines begin: none of them is written.
        WhenRow{"AtTheDataLines", "", true, "RawFlag", 1, {}, 16}),
    [](const auto& info) { return info.param.name; });

}  // namespace
}  // namespace acq::test
