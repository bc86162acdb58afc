// The whole bus conversation of a transfer, call by call, from the simulated
// oscilloscope's log.

#include <string>
#include <vector>

#include "e2e/transfer_fixture.hpp"

namespace acq::test {
namespace {

// The bytes of every read of `count` bytes in the log, in order.
std::vector<std::string> ReadBytes(const std::vector<LoggedCall>& calls, int count) {
  std::vector<std::string> reads;
  for (const LoggedCall& call : calls) {
    if (call.name == "ibrd" && call.Field("count") == std::to_string(count)) {
      std::string bytes;
      const std::string hex = call.Field("bytes");
      for (std::size_t i = 0; i + 1 < hex.size(); i += 2) {
        bytes += static_cast<char>(std::stoi(hex.substr(i, 2), nullptr, 16));
      }
      reads.push_back(bytes);
    }
  }
  return reads;
}

// A call as it should appear in the log: name and the fields that matter.
struct Expected {
  std::string name;
  std::vector<std::pair<std::string, std::string>> fields;
};

std::vector<Expected> ChannelRead() {
  std::vector<Expected> calls;
  calls.push_back({"ibwrt", {{"ud", "1"}, {"count", "1"}, {"bytes", "54"}}});
  calls.push_back({"ibrd", {{"ud", "1"}, {"count", "7"}}});
  for (int n = 0; n < 4000; ++n) calls.push_back({"ibrd", {{"ud", "1"}, {"count", "5"}}});
  calls.push_back({"ibrd", {{"ud", "1"}, {"count", "2"}}});
  for (int k = 0; k < 8; ++k) calls.push_back({"ibrd", {{"ud", "1"}, {"count", "5"}}});
  return calls;
}

std::vector<Expected> ExpectedConversation(int handshakes, int channels) {
  std::vector<Expected> calls;
  calls.push_back({"ibdev",
                   {{"board", "0"}, {"pad", "14"}, {"sad", "0"}, {"tmo", "13"}, {"eot", "1"},
                    {"eos", "0"}}});
  calls.push_back({"ibclr", {{"ud", "1"}}});
  for (int i = 0; i < handshakes; ++i) {
    calls.push_back({"ibwrt", {{"ud", "1"}, {"count", "1"}, {"bytes", "53"}}});
  }
  for (int c = 0; c < channels; ++c) {
    const auto read = ChannelRead();
    calls.insert(calls.end(), read.begin(), read.end());
  }
  calls.push_back({"ibclr", {{"ud", "1"}}});
  calls.push_back({"ibonl", {{"ud", "1"}, {"v", "0"}}});
  return calls;
}

void ExpectConversation(const std::vector<LoggedCall>& logged, const std::vector<Expected>& expected) {
  ASSERT_EQ(logged.size(), expected.size());
  for (std::size_t i = 0; i < expected.size(); ++i) {
    ASSERT_EQ(logged[i].name, expected[i].name) << "call " << i;
    for (const auto& [key, value] : expected[i].fields) {
      ASSERT_EQ(logged[i].Field(key), value) << "call " << i << " (" << logged[i].name << ") " << key;
    }
  }
}

class Conversation : public TransferTest {};

TEST_F(Conversation, OneChannel) {
  ASSERT_EQ(Run(), TransferOutcome::kCompleted) << Describe(Boxes());
  ExpectConversation(Calls(), ExpectedConversation(1, 1));
}

TEST_F(Conversation, TwoChannels) {
  window.two_channels = true;
  ASSERT_EQ(Run(), TransferOutcome::kCompleted) << Describe(Boxes());
  ExpectConversation(Calls(), ExpectedConversation(1, 2));
}

TEST_F(Conversation, HandshakeIsWrittenAgainAtOnceWhileItFails) {
  ASSERT_EQ(Run("handshake_fail=2"), TransferOutcome::kCompleted) << Describe(Boxes());
  ExpectConversation(Calls(), ExpectedConversation(3, 1));
  EXPECT_TRUE(Boxes().empty());
}

TEST_F(Conversation, EveryReadMovesTheBytesTheFileHolds) {
  window.two_channels = true;
  window.raw = true;
  window.separator_item = 3;
  ASSERT_EQ(Run(), TransferOutcome::kCompleted);
  const auto samples = ReadBytes(Calls(), 5);
  ASSERT_EQ(samples.size(), 2u * (4000 + 8));
  const auto lines = FileLines();
  ASSERT_EQ(lines.size(), 4016u);
  for (int n = 0; n < 4000; ++n) {
    // Channel digit 0 is read first by default, so it fills the first column.
    ASSERT_EQ(lines[16 + n], samples[n] + "\t" + samples[4008 + n]) << "sample " << n + 1;
  }
}

}  // namespace
}  // namespace acq::test
