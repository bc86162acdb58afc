// SPDX-License-Identifier: MIT
// The whole bus conversation of a transfer, call by call, from the simulated
// oscilloscope's log.

#include <fstream>
#include <string>
#include <vector>

#include "e2e/transfer_fixture.hpp"

namespace acq::test {
namespace {

std::string BytesOfHex(const std::string& hex) {
  std::string bytes;
  for (std::size_t i = 0; i + 1 < hex.size(); i += 2) {
    bytes += static_cast<char>(std::stoi(hex.substr(i, 2), nullptr, 16));
  }
  return bytes;
}

// The bytes of every read of `count` bytes in the log, in order.
std::vector<std::string> ReadBytes(const std::vector<LoggedCall>& calls, int count) {
  std::vector<std::string> reads;
  for (const LoggedCall& call : calls) {
    if (call.name == "ibrd" && call.Field("count") == std::to_string(count)) {
      reads.push_back(BytesOfHex(call.Field("bytes")));
    }
  }
  return reads;
}

// Through a controller, each channel comes in one "++read": its 7-byte
// header, 4000 samples, the 2-byte gap and 8 records. The 5-byte pieces of
// every channel, in order.
std::vector<std::string> FiveBytePiecesOfReads(const std::vector<LoggedCall>& calls) {
  std::vector<std::string> pieces;
  for (const LoggedCall& call : calls) {
    if (call.name != "++read" && call.name != "device_read") continue;
    const std::string answer = BytesOfHex(call.Field("bytes"));
    for (std::size_t n = 0; n < 4000; ++n) pieces.push_back(answer.substr(7 + 5 * n, 5));
    for (std::size_t k = 0; k < 8; ++k) pieces.push_back(answer.substr(7 + 20000 + 2 + 5 * k, 5));
  }
  return pieces;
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

// Through a controller the log is the simulated controller's: every line it
// was sent, and what each read gave back. The controller is set up in full,
// then each channel comes in one "++read".
std::vector<std::string> ExpectedControllerLines(int handshakes, int channels) {
  std::vector<std::string> lines{"open",    "++ver",          "++mode 1",
                                 "++addr 14", "++auto 0",     "++eoi 1",
                                 "++eos 3", "++eot_enable 0", "++read_tmo_ms 3000",
                                 "++addr",  "++clr"};
  for (int i = 0; i < handshakes; ++i) lines.push_back("write bytes=53");
  for (int c = 0; c < channels; ++c) {
    lines.push_back("write bytes=54");
    lines.push_back("++read eoi bytes=");
  }
  lines.insert(lines.end(), {"++clr", "++loc", "close"});
  return lines;
}

// Through a gateway the log is the simulated gateway's: one line per call.
// The gateway tells the program when the instrument refused a byte, so the
// handshake is written again as with the driver; each channel comes in one
// device_read.
std::vector<std::string> ExpectedGatewayLines(int handshakes, int channels) {
  std::vector<std::string> lines{"open", "create_link device=gpib0,14 error=0",
                                 "device_clear error=0"};
  for (int i = 1; i < handshakes; ++i) lines.push_back("device_write bytes=53 end=1 error=17");
  lines.push_back("device_write bytes=53 end=1 error=0");
  for (int c = 0; c < channels; ++c) {
    lines.push_back("device_write bytes=54 end=1 error=0");
    lines.push_back("device_read bytes=4E33");
  }
  lines.insert(lines.end(), {"device_clear error=0", "device_local error=0",
                             "destroy_link error=0", "close"});
  return lines;
}

// Each line of the log starts with the expected text.
void ExpectControllerConversation(const std::string& log, const std::vector<std::string>& expected) {
  std::ifstream in(log);
  std::vector<std::string> logged;
  for (std::string line; std::getline(in, line);) logged.push_back(line);
  ASSERT_EQ(logged.size(), expected.size()) << testing::PrintToString(logged);
  for (std::size_t i = 0; i < expected.size(); ++i) {
    ASSERT_EQ(logged[i].rfind(expected[i], 0), 0u) << "line " << i << ": " << logged[i].substr(0, 80);
  }
}

class Conversation : public TransferTest, public ::testing::WithParamInterface<Bus> {
 protected:
  void SetUp() override { bus = GetParam(); }

  void ExpectBusConversation(int handshakes, int channels) {
    if (bus == Bus::kDriver) {
      ExpectConversation(Calls(), ExpectedConversation(handshakes, channels));
    } else if (bus == Bus::kVxi11) {
      ExpectControllerConversation(LogPath(), ExpectedGatewayLines(handshakes, channels));
    } else {
      ExpectControllerConversation(LogPath(), ExpectedControllerLines(handshakes, channels));
    }
  }
};

TEST_P(Conversation, OneChannel) {
  ASSERT_EQ(Run(), TransferOutcome::kCompleted) << Describe(Boxes());
  ExpectBusConversation(1, 1);
}

TEST_P(Conversation, TwoChannels) {
  window.two_channels = true;
  ASSERT_EQ(Run(), TransferOutcome::kCompleted) << Describe(Boxes());
  ExpectBusConversation(1, 2);
}

TEST_P(Conversation, HandshakeIsWrittenAgainAtOnceWhileItFails) {
  ASSERT_EQ(Run("handshake_fail=2"), TransferOutcome::kCompleted) << Describe(Boxes());
  // A controller cannot tell the program that the instrument did not take a
  // byte: through one the handshake is written once, and the instrument
  // answers "T" all the same.
  ExpectBusConversation(bus == Bus::kDriver || bus == Bus::kVxi11 ? 3 : 1, 1);
  EXPECT_TRUE(Boxes().empty());
}

TEST_P(Conversation, EveryReadMovesTheBytesTheFileHolds) {
  window.two_channels = true;
  window.raw = true;
  window.separator_item = 3;
  ASSERT_EQ(Run(), TransferOutcome::kCompleted);
  const auto samples =
      bus == Bus::kDriver ? ReadBytes(Calls(), 5) : FiveBytePiecesOfReads(Calls());
  ASSERT_EQ(samples.size(), 2u * (4000 + 8));
  const auto lines = FileLines();
  ASSERT_EQ(lines.size(), 4016u);
  for (int n = 0; n < 4000; ++n) {
    // Channel digit 0 is read first by default, so it fills the first column.
    ASSERT_EQ(lines[16 + n], samples[n] + "\t" + samples[4008 + n]) << "sample " << n + 1;
  }
}

INSTANTIATE_TEST_SUITE_P(Buses, Conversation, ::testing::ValuesIn(EveryBus()),
                         [](const auto& info) { return BusName(info.param); });

}  // namespace
}  // namespace acq::test
