// SPDX-License-Identifier: MIT
// The VXI-11 wire bytes: calls, records and replies against byte strings
// written out by hand from the definitions of ONC RPC (RFC 5531), XDR
// (RFC 4506), the portmapper and the VXI-11 core channel.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "gpib/vxi11_xdr.hpp"

namespace acq::vxi11 {
namespace {

// Bytes from pairs of hexadecimal digits; blanks and bars are for the eye.
std::string Hex(const std::string& text) {
  std::string bytes;
  std::string digits;
  for (const char c : text) {
    if (c == ' ' || c == '|') continue;
    digits.push_back(c);
    if (digits.size() == 2) {
      bytes.push_back(static_cast<char>(std::stoi(digits, nullptr, 16)));
      digits.clear();
    }
  }
  return bytes;
}

// The head of an accepted, successful reply with number 0x2A: xid, REPLY,
// MSG_ACCEPTED, verifier AUTH_NONE with no body, SUCCESS.
const std::string kSuccessHead = "0000002A 00000001 00000000 00000000 00000000 00000000";

TEST(Vxi11Call, PortmapperGetPortForTheCoreChannelInOneRecord) {
  const std::string call = RecordMarked(
      CallMessage(0x12345678, kPortmapProgram, kPortmapVersion, kPortmapGetPort,
                  GetPortArguments(kCoreProgram, kCoreVersion)));
  EXPECT_EQ(call, Hex("80000038 | 12345678 00000000 00000002 000186A0 00000002 00000003"
                      "| 00000000 00000000 | 00000000 00000000"
                      "| 000607AF 00000001 00000006 00000000"));
}

TEST(Vxi11Call, ArgumentsOfTheCoreProcedures) {
  // Create_LinkParms: clientId, lockDevice FALSE, lock_timeout, device<>.
  EXPECT_EQ(CreateLinkArguments(0, 0, "gpib0,14"),
            Hex("00000000 00000000 00000000 00000008 6770696230 2C3134"));
  EXPECT_EQ(CreateLinkArguments(7, 1000, "hpib,7"),
            Hex("00000007 00000000 000003E8 00000006 687069622C37 0000"));
  // Device_WriteParms: lid, io_timeout, lock_timeout, flags (END), data<>.
  EXPECT_EQ(WriteArguments(1, 2000, 0, kFlagEnd, "S"),
            Hex("00000001 000007D0 00000000 00000008 00000001 53000000"));
  EXPECT_EQ(WriteArguments(1, 2000, 0, 0, ""),
            Hex("00000001 000007D0 00000000 00000000 00000000"));
  // Device_ReadParms: lid, requestSize, io_timeout, lock_timeout, flags, termChar.
  EXPECT_EQ(ReadArguments(1, 0x100000, 10000, 0, 0, '\n'),
            Hex("00000001 00100000 00002710 00000000 00000000 0000000A"));
  // Device_GenericParms: lid, flags, lock_timeout, io_timeout.
  EXPECT_EQ(GenericArguments(-1, 0, 0, 10000), Hex("FFFFFFFF 00000000 00000000 00002710"));
  EXPECT_EQ(LinkArguments(0x01020304), Hex("01020304"));
}

TEST(Vxi11Record, LongMessageGoesInFragmentsTheLastMarked) {
  EXPECT_EQ(RecordMarked("abcdefghij", 4),
            Hex("00000004 61626364 00000004 65666768 80000002 696A"));
  EXPECT_EQ(RecordMarked(""), Hex("80000000"));
}

// A device_read reply: error 0, reason END, the data "00123" and its
// three bytes of padding.
const std::string kReadReply = kSuccessHead + "| 00000000 00000004 00000005 3030313233 000000";

TEST(Vxi11Record, FragmentedReplyIsGatheredWhateverTheBytesArrivingAtATime) {
  const std::string body = Hex(kReadReply);
  ASSERT_EQ(body.size(), 44u);
  // Two fragments, of 10 and 34 bytes, then a second record.
  const std::string stream = Hex("0000000A") + body.substr(0, 10) + Hex("80000022") +
                             body.substr(10) + Hex("80000004 DEADBEEF");
  for (const std::size_t step : {std::size_t{1}, std::size_t{3}, stream.size()}) {
    RecordReader reader;
    std::vector<std::string> records;
    for (std::size_t at = 0; at < stream.size(); at += step) {
      reader.Add(stream.data() + at, std::min(step, stream.size() - at));
      while (auto record = reader.Next()) records.push_back(*record);
    }
    ASSERT_EQ(records.size(), 2u) << "step " << step;
    EXPECT_EQ(records[0], body);
    EXPECT_EQ(records[1], Hex("DEADBEEF"));
    EXPECT_FALSE(reader.Broken());
  }
}

TEST(Vxi11Record, RecordBeyondTheLargestBreaksTheStream) {
  RecordReader reader;
  const std::string mark = Hex("FFFFFFFF 00");
  reader.Add(mark.data(), mark.size());
  EXPECT_FALSE(reader.Next().has_value());
  EXPECT_TRUE(reader.Broken());
}

TEST(Vxi11Reply, ReadDataWithRightWrongOrMissingPadding) {
  for (const char* padding : {"000000", "FFFFFF", "", "00"}) {
    const std::string record =
        Hex(kSuccessHead + "| 00000000 00000004 00000005 3030313233" + std::string(padding));
    const Reply reply = ReadReply(record);
    ASSERT_EQ(reply.status, Reply::Status::kSuccess) << padding;
    EXPECT_EQ(reply.xid, 0x2Au);
    ReadResults read;
    ASSERT_TRUE(ReadReadResults(reply.results, read)) << padding;
    EXPECT_EQ(read.error, 0);
    EXPECT_EQ(read.reason, kReasonEnd);
    EXPECT_EQ(read.data, "00123");
  }
}

TEST(Vxi11Reply, VerifierWithABodyIsSkipped) {
  // The reply's results are a view into the record: it outlives them.
  const std::string record =
      Hex("0000002A 00000001 00000000 00000001 00000003 AABBCC00 00000000 00000403");
  const Reply reply = ReadReply(record);
  ASSERT_EQ(reply.status, Reply::Status::kSuccess);
  std::uint32_t port = 0;
  ASSERT_TRUE(ReadPort(reply.results, port));
  EXPECT_EQ(port, 1027u);
}

TEST(Vxi11Reply, RefusedAndMalformedReplies) {
  struct Row {
    std::string bytes;
    Reply::Status status;
    std::uint32_t detail;
  };
  const Row rows[] = {
      // Denied: RPC version mismatch (2 to 2).
      {"00000001 00000001 00000001 00000000 00000002 00000002", Reply::Status::kRefused, 0},
      // Accepted: program unavailable, procedure unavailable.
      {"00000001 00000001 00000000 00000000 00000000 00000001", Reply::Status::kRefused, 1},
      {"00000001 00000001 00000000 00000000 00000000 00000003", Reply::Status::kRefused, 3},
      // A call, not a reply; cut short; a verifier longer than the record.
      {"00000001 00000000 00000002", Reply::Status::kMalformed, 0},
      {"00000001 00000001 00000000 00000000", Reply::Status::kMalformed, 0},
      {"00000001 00000001 00000000 00000000 00000100 00000000", Reply::Status::kMalformed, 0},
      {"", Reply::Status::kMalformed, 0}};
  for (const Row& row : rows) {
    const Reply reply = ReadReply(Hex(row.bytes));
    EXPECT_EQ(reply.status, row.status) << row.bytes;
    if (row.status == Reply::Status::kRefused) {
      EXPECT_EQ(reply.detail, row.detail) << row.bytes;
    }
  }
}

TEST(Vxi11Reply, ResultsOfTheCoreProcedures) {
  LinkResults link;
  ASSERT_TRUE(ReadLinkResults(Hex("00000000 00000011 00000401 00010000"), link));
  EXPECT_EQ(link.error, 0);
  EXPECT_EQ(link.link, 0x11);
  EXPECT_EQ(link.abort_port, 0x401u);
  EXPECT_EQ(link.largest_write, 0x10000u);
  // A refusal may come without the rest; a success may not.
  ASSERT_TRUE(ReadLinkResults(Hex("00000003"), link));
  EXPECT_EQ(link.error, kDeviceNotAccessible);
  EXPECT_FALSE(ReadLinkResults(Hex("00000000 00000011"), link));

  WriteResults write;
  ASSERT_TRUE(ReadWriteResults(Hex("00000000 00000001"), write));
  EXPECT_EQ(write.size, 1u);
  ASSERT_TRUE(ReadWriteResults(Hex("00000011"), write));
  EXPECT_EQ(write.error, kIoError);

  ReadResults read;
  // A timeout with the bytes read before it; a length beyond the record.
  ASSERT_TRUE(ReadReadResults(Hex("0000000F 00000000 00000002 4E33 0000"), read));
  EXPECT_EQ(read.error, kIoTimeout);
  EXPECT_EQ(read.data, "N3");
  EXPECT_FALSE(ReadReadResults(Hex("00000000 00000004 00000009 3030"), read));
  EXPECT_FALSE(ReadReadResults(Hex("00000000 00000004 FFFFFFFF"), read));

  std::int32_t error = -1;
  ASSERT_TRUE(ReadErrorResults(Hex("00000017"), error));
  EXPECT_EQ(error, kAbort);
  EXPECT_FALSE(ReadErrorResults(Hex("000000"), error));
}

}  // namespace
}  // namespace acq::vxi11
