// SPDX-License-Identifier: MIT
// The "++" conversation with a controller over a line that hands its bytes
// over a few at a time: the setup, the escapes of a data line, and reads
// served from one "++read eoi" per answer whatever the pieces the line cuts.

#include <gtest/gtest.h>

#include <chrono>
#include <deque>
#include <memory>
#include <string>
#include <thread>

#include "gpib/prologix_controller.hpp"

namespace acq {
namespace {

// A controller's line as the program sees it: what was written, and
// answers given back at most `piece` bytes per read. "++ver" and the
// "++addr" query are answered; each "++read eoi" brings the next answer.
class FakeLine final : public BytePort {
 public:
  struct Record {
    std::string written;
    int reads = 0;
  };

  FakeLine(std::shared_ptr<Record> record, std::deque<std::string> answers, std::size_t piece,
           int version_answers = 1)
      : record_(std::move(record)), answers_(std::move(answers)), piece_(piece),
        version_answers_(version_answers) {}

  PortResult Write(const char* data, std::size_t size, Deadline) override {
    const std::string text(data, size);
    record_->written += text;
    for (std::size_t start = 0, end; (end = text.find('\n', start)) != std::string::npos;
         start = end + 1) {
      const std::string line = text.substr(start, end - start);
      if (line == "++ver") {
        for (int i = 0; i < version_answers_; ++i) outgoing_ += "Fake GPIB controller\r\n";
      } else if (line == "++addr") {
        outgoing_ += "14\r\n";
      } else if (line == "++read eoi") {
        ++record_->reads;
        if (!answers_.empty()) {
          outgoing_ += answers_.front();
          answers_.pop_front();
        }
      }
    }
    return {PortResult::Status::kDone, size, 0};
  }

  PortResult Read(char* buffer, std::size_t size, Deadline deadline) override {
    if (outgoing_.empty()) {
      std::this_thread::sleep_until(deadline);
      return {PortResult::Status::kTimedOut, 0, 0};
    }
    const std::size_t moved = std::min({size, piece_, outgoing_.size()});
    outgoing_.copy(buffer, moved);
    outgoing_.erase(0, moved);
    return {PortResult::Status::kDone, moved, 0};
  }

  void DropInput() override {}

 private:
  std::shared_ptr<Record> record_;
  std::deque<std::string> answers_;
  std::string outgoing_;
  std::size_t piece_;
  int version_answers_;
};

Deadline Soon() { return DeadlineAfter(std::chrono::milliseconds(2000)); }

// A channel as the instrument sends it, with every byte a line could trip on.
std::string ChannelAnswer(char digit) {
  std::string answer = std::string("N31C") + digit + "\r\n";
  for (int n = 0; n < 4000; ++n) {
    static const char kTricky[] = {'\r', '\n', 0x1B, '+', '\0', '-', '7'};
    answer += std::string(1, kTricky[n % 7]) + std::to_string(1000 + n % 9000).substr(0, 4);
  }
  answer += "\r\n";
  for (int k = 0; k < 8; ++k) answer += "00100";
  return answer;
}

// The program's reads of one channel: 7, 4000 times 5, 2, 8 times 5.
std::string ReadChannel(PrologixController& controller) {
  std::string got;
  char buffer[101];
  auto read = [&](std::size_t size) {
    const PortResult result = controller.ReadData(buffer, size, Soon());
    EXPECT_EQ(result.status, PortResult::Status::kDone);
    got.append(buffer, result.bytes);
  };
  read(7);
  for (int n = 0; n < 4000; ++n) read(5);
  read(2);
  for (int k = 0; k < 8; ++k) read(5);
  return got;
}

TEST(ControllerDataLine, EscapesWhatEndsALineOrStartsACommand) {
  EXPECT_EQ(ControllerDataLine("S"), "S\n");
  EXPECT_EQ(ControllerDataLine(std::string("a\rb\nc\x1B" "d+e\0f", 11)),
            std::string("a\x1B\rb\x1B\nc\x1B\x1B" "d\x1B+e\0f\n", 16));
  EXPECT_EQ(ControllerDataLine("++read"), "\x1B+\x1B+read\n");
  EXPECT_EQ(ControllerDataLine(""), "\n");
}

TEST(PrologixSetup, SetsUpTheControllerAndSkipsLateAnswers) {
  auto record = std::make_shared<FakeLine::Record>();
  // Two answers to one ++ver, as from a controller asked twice: the second
  // must not be taken for the instrument's bytes.
  PrologixController controller(std::make_unique<FakeLine>(record, std::deque<std::string>{"xyz"}, 3, 2));
  ASSERT_EQ(controller.Configure({14, 0, true}, Soon()).status, PortResult::Status::kDone);
  EXPECT_EQ(record->written,
            "++ver\n++mode 1\n++addr 14\n++auto 0\n++eoi 1\n++eos 3\n++eot_enable 0\n"
            "++read_tmo_ms 3000\n++addr\n");
  char buffer[3];
  ASSERT_EQ(controller.ReadData(buffer, 3, Soon()).status, PortResult::Status::kDone);
  EXPECT_EQ(std::string(buffer, 3), "xyz");
}

TEST(PrologixSetup, SecondaryAddressAndNoEoi) {
  auto record = std::make_shared<FakeLine::Record>();
  PrologixController controller(std::make_unique<FakeLine>(record, std::deque<std::string>{}, 64));
  ASSERT_EQ(controller.Configure({14, 96, false}, Soon()).status, PortResult::Status::kDone);
  EXPECT_NE(record->written.find("++addr 14 96\n++auto 0\n++eoi 0\n"), std::string::npos);
}

class SplitLine : public ::testing::TestWithParam<std::size_t> {};

TEST_P(SplitLine, EveryReadGetsItsBytesFromOneReadCommandAChannel) {
  const std::string first = ChannelAnswer('0');
  const std::string second = ChannelAnswer('1');
  auto record = std::make_shared<FakeLine::Record>();
  PrologixController controller(
      std::make_unique<FakeLine>(record, std::deque<std::string>{first, second}, GetParam()));
  ASSERT_EQ(controller.Configure({14, 0, true}, Soon()).status, PortResult::Status::kDone);

  ASSERT_EQ(controller.WriteData("T", Soon()).status, PortResult::Status::kDone);
  EXPECT_TRUE(ReadChannel(controller) == first);
  ASSERT_EQ(controller.WriteData("T", Soon()).status, PortResult::Status::kDone);
  EXPECT_TRUE(ReadChannel(controller) == second);
  EXPECT_EQ(record->reads, 2);
  EXPECT_EQ(controller.ReadCommands(), 2);
}

INSTANTIATE_TEST_SUITE_P(PieceSizes, SplitLine, ::testing::Values(1, 2, 3, 4, 5, 6, 7, 8, 4096),
                         [](const auto& info) { return std::to_string(info.param); });

TEST(PrologixRead, RunsOutOfTimeWithTheBytesThereWere) {
  auto record = std::make_shared<FakeLine::Record>();
  PrologixController controller(
      std::make_unique<FakeLine>(record, std::deque<std::string>{"abc"}, 2));
  ASSERT_EQ(controller.Configure({14, 0, true}, Soon()).status, PortResult::Status::kDone);
  char buffer[5] = {};
  const PortResult result =
      controller.ReadData(buffer, 5, DeadlineAfter(std::chrono::milliseconds(200)));
  EXPECT_EQ(result.status, PortResult::Status::kTimedOut);
  EXPECT_EQ(result.bytes, 3u);
  EXPECT_EQ(std::string(buffer, 3), "abc");
  EXPECT_EQ(record->reads, 1) << "no second ++read while the first may still be answered";
}

}  // namespace
}  // namespace acq
