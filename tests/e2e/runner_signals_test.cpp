// SPDX-License-Identifier: MIT
// The headless runner and the signals it may meet: an interruption (SIGTERM,
// SIGINT, SIGHUP) in the middle of a transfer, a second one, and the
// signals of a failed write (SIGPIPE, SIGXFSZ), which must become ordinary
// write failures.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "e2e/runner_fixture.hpp"

namespace acq::test {
namespace {

// Waits until `done` holds, while the child runs.
void WaitUntil(ChildProcess& child, const std::function<bool()>& done) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  while (!done()) {
    ASSERT_TRUE(child.Running()) << "the runner ended early: " << child.Wait().err;
    ASSERT_LT(std::chrono::steady_clock::now(), deadline) << "waited a minute";
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
}

bool FileHasBytes(const std::string& path) {
  std::error_code error;
  const auto size = std::filesystem::file_size(path, error);
  return !error && size > 0;
}

struct SignalRow {
  std::string name;
  int signal;
};

class RunnerInterrupted : public Runner, public ::testing::WithParamInterface<SignalRow> {};

TEST_P(RunnerInterrupted, EndsAsAnErrorThenBySameSignal) {
  ChildProcess runner("", kRunner, {"--two-channels", File()},
                      Env({{"ACQ3091_SIM", "log=" + log_ + ";latency_us=500"}}));
  // The first channel's header block has begun to reach the file: the
  // second channel is being read.
  WaitUntil(runner, [&] { return FileHasBytes(File()); });
  runner.Signal(GetParam().signal);
  const ProcessResult result = runner.Wait();

  EXPECT_EQ(result.signal, GetParam().signal) << "status " << result.status;
  EXPECT_EQ(result.err, "Nicolet 3091: Transfert interrompu.\n");
  // Whole lines only: the first channel's header block, closed.
  const std::string bytes = ReadFileBytes(File());
  EXPECT_EQ(SplitLines(bytes).size(), 8u);
  EXPECT_EQ(bytes.substr(bytes.size() - 2), "\r\n");
  // The instrument was cleared and taken offline last.
  const auto calls = ReadSimLog(log_);
  ASSERT_GE(calls.size(), 2u);
  EXPECT_EQ(calls[calls.size() - 2].name, "ibclr");
  EXPECT_EQ(calls.back().name, "ibonl");
  EXPECT_EQ(calls.back().Field("v"), "0");
}

INSTANTIATE_TEST_SUITE_P(Table, RunnerInterrupted,
                         ::testing::Values(SignalRow{"Term", SIGTERM}, SignalRow{"Int", SIGINT},
                                           SignalRow{"Hup", SIGHUP}),
                         [](const auto& info) { return info.param.name; });

TEST_F(Runner, SecondInterruptionEndsAtOnce) {
  // Every driver call lasts three seconds: the first request waits for the
  // call under way to end, the second does not.
  ChildProcess runner("", kRunner, {File()},
                      Env({{"ACQ3091_SIM", "log=" + log_ + ";latency_us=3000000"}}));
  WaitUntil(runner, [&] { return std::filesystem::exists(File()); });
  runner.Signal(SIGTERM);
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  runner.Signal(SIGINT);
  const ProcessResult result = runner.Wait();
  EXPECT_EQ(result.signal, SIGINT) << "status " << result.status << "\n" << result.err;
  EXPECT_EQ(result.err, "");
}

// --- A write that raises a signal ------------------------------------------

// Reads from `fd` until two lines have come, then closes it.
void ReadTwoLinesAndQuit(int fd) {
  std::string got;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  while (got.find("\r\n", got.find("\r\n") + 1) == std::string::npos &&
         std::chrono::steady_clock::now() < deadline) {
    pollfd wait{fd, POLLIN, 0};
    if (poll(&wait, 1, 100) > 0) {
      char chunk[64];
      const ssize_t n = read(fd, chunk, sizeof chunk);
      if (n <= 0) break;
      got.append(chunk, static_cast<std::size_t>(n));
    }
  }
  close(fd);
}

enum class Reader { kPipe, kFifo };

struct ReaderRow {
  std::string name;
  Reader reader;
};

class RunnerReaderQuits : public Runner, public ::testing::WithParamInterface<ReaderRow> {};

TEST_P(RunnerReaderQuits, WriteFailsAndIsReported) {
  int read_end = -1;
  ProcessResult result;
  if (GetParam().reader == Reader::kPipe) {
    // `--two-channels /dev/stdout | head -2`, with a small pipe, so that the
    // file does not fit in it.
    int ends[2];
    ASSERT_EQ(pipe2(ends, O_CLOEXEC), 0);
    fcntl(ends[1], F_SETPIPE_SZ, 4096);
    ChildProcess runner("", kRunner, {"--two-channels", "/dev/stdout"}, Env(), ends[1]);
    close(ends[1]);
    ReadTwoLinesAndQuit(ends[0]);
    result = runner.Wait();
  } else {
    const std::string fifo = folder_.File("fifo");
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    read_end = open(fifo.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    ASSERT_GE(read_end, 0);
    ChildProcess runner("", kRunner, {"--two-channels", fifo}, Env());
    ReadTwoLinesAndQuit(read_end);
    result = runner.Wait();
  }
  EXPECT_EQ(result.signal, 0) << "ended by a signal";
  EXPECT_EQ(result.status, 1);
  EXPECT_EQ(result.err, "Nicolet 3091: Erreur E/S 32.\n");  // EPIPE
}

INSTANTIATE_TEST_SUITE_P(Table, RunnerReaderQuits,
                         ::testing::Values(ReaderRow{"Pipe", Reader::kPipe},
                                           ReaderRow{"Fifo", Reader::kFifo}),
                         [](const auto& info) { return info.param.name; });

TEST_F(Runner, FileSizeLimitFailsTheWriteAndKeepsWholeLines) {
  const std::string alone = folder_.File("alone.txt");
  ASSERT_EQ(Run({"--two-channels", alone}).status, 0);
  const std::string whole = ReadFileBytes(alone);

  // `ulimit -f 20`: 20 blocks, of 512 or 1024 bytes depending on the shell.
  const ProcessResult result = RunProcessIn(
      "", "/bin/sh", {"-c", "ulimit -f 20 && exec \"$0\" \"$@\"", kRunner, "--two-channels", File()},
      Env(), std::chrono::seconds(60));
  EXPECT_EQ(result.signal, 0) << "ended by a signal";
  EXPECT_EQ(result.status, 1);
  EXPECT_EQ(result.err, "Nicolet 3091: Erreur E/S 27.\n");  // EFBIG
  const std::string bytes = ReadFileBytes(File());
  ASSERT_GT(bytes.size(), 0u);
  EXPECT_LE(bytes.size(), 20u * 1024u);
  EXPECT_EQ(bytes.substr(bytes.size() - 2), "\r\n");
  EXPECT_TRUE(whole.compare(0, bytes.size(), bytes) == 0) << "not the start of the whole file";
}

}  // namespace
}  // namespace acq::test
