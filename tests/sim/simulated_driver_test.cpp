// SPDX-License-Identifier: MIT
// The simulated driver library alone: loaded by path, as the program loads it
// by name, and driven call by call through a transfer and the scenario's
// settings, with the status each call leaves and the log it writes.

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "gpib/dynamic_library.hpp"
#include "gpib/gpib_driver.hpp"
#include "support/sim_scenario.hpp"
#include "support/test_paths.hpp"

namespace acq::test {
namespace {

// Drives the simulated driver through its exported C calls and compares the status, the bytes and
// the log with exact expected values. The fixture loads the library afresh for each test and looks
// up its calls and status words; Library turns a failed load into null pointers, which SetUp
// catches before a test body can use them. The scenario travels in the ACQ3091_SIM environment
// variable, set after the library is loaded but before ibdev. Each call overwrites the shared
// status, so it must be read before the next call.
const std::string kBuild = ACQ_TEST_BUILD_DIR;
const std::string kSimulator = kBuild + "/sim/" + kGpibLibraryFile;
const std::string kSimulatorWithoutIbwait = kBuild + "/sim-noibwait/" + kGpibLibraryFile;

constexpr int kDescriptor = 1;

// What a read left: the bytes moved (as many as the count says) and the status.
struct Read {
  std::string bytes;
  int sta;
  int err;
};

// One driver library, loaded for the test and released after it.
class Library {
 public:
  explicit Library(const std::string& path) {
    std::string error;
    handle_ = LoadLibraryByName(path.c_str(), error);
    // An EXPECT, since gtest's ASSERT macros return from the function and cannot be used in a
    // constructor. The object then lives on with a null handle, which the lookups below answer
    // with null.
    EXPECT_NE(handle_, nullptr) << path << ": " << error;
  }
  ~Library() {
    if (handle_ != nullptr) FreeLibraryHandle(handle_);
  }
  // The destructor releases the handle, so a copy would release the same one twice.
  Library(const Library&) = delete;
  Library& operator=(const Library&) = delete;

  bool Has(const char* name) const {
    return handle_ != nullptr && LookUpSymbol(handle_, name) != nullptr;
  }
  template <typename T>
  T Function(const char* name) const {
    return reinterpret_cast<T>(handle_ != nullptr ? LookUpSymbol(handle_, name) : nullptr);
  }
  StatusSource Status(const char* name) const {
    StatusSource source;
    // The platform decides whether the status words are exported as functions or as plain
    // variables, so one member at most is filled in. The variable is read as volatile because the
    // library changes it outside the compiler's view.
    if (kStatusThroughFunctions) {
      source.function = Function<StatusFn>(name);
    } else if (handle_ != nullptr) {
      source.variable = static_cast<const volatile std::int32_t*>(LookUpSymbol(handle_, name));
    }
    return source;
  }

 private:
  void* handle_ = nullptr;
};

class SimulatedDriver : public ::testing::Test {
 protected:
  void SetUp() override {
    // A fatal failure in SetUp makes gtest skip the test body, so no test calls through a null
    // pointer.
    ASSERT_TRUE(ibdev_ && ibclr_ && ibonl_ && ibrd_ && ibwrt_) << "missing exports";
    ASSERT_TRUE((sta_.variable || sta_.function) && (err_.variable || err_.function) &&
                (cnt_.variable || cnt_.function))
        << "missing status";
  }
  // The setting goes before the library is released, which would log its
  // release to a folder already removed.
  ~SimulatedDriver() override { unsetenv("ACQ3091_SIM"); }

  int Sta() const { return sta_.Read(); }
  int Err() const { return err_.Read(); }
  int Cnt() const { return cnt_.Read(); }

  void Open(const std::string& scenario) {
    setenv("ACQ3091_SIM", scenario.c_str(), 1);
    EXPECT_EQ(ibdev_(0, 14, 0, 13, 1, 0), kDescriptor);
    EXPECT_EQ(Sta(), 0x0100);
    // Part of every opening, so a log begins with two lines, ibdev and ibclr, before the first
    // write.
    ibclr_(kDescriptor);
  }
  void Write(char byte) { ibwrt_(kDescriptor, &byte, 1); }
  Read ReadBytes(long count) {
    char buffer[101] = {};
    const int sta = ibrd_(kDescriptor, buffer, static_cast<GpibCount>(count));
    EXPECT_EQ(sta, Sta()) << "the call returns the status word it leaves";
    // The length comes from the count, not from a terminating zero, so bytes such as 00 31 00 00
    // FF arrive whole. No driver call may come between the read and this line.
    return {std::string(buffer, static_cast<std::size_t>(Cnt())), sta, Err()};
  }
  // A channel after its header: 4000 samples, the 2-byte gap, the 8 records.
  std::vector<std::string> ReadChannel() {
    // The result has 4009 pieces: samples at 0 to 3999, the gap at 4000, the parameter records at
    // 4001 to 4008.
    std::vector<std::string> pieces;
    for (int n = 0; n < 4000; ++n) {
      const Read sample = ReadBytes(5);
      EXPECT_EQ(sample.sta, 0x2100) << "sample " << n + 1;
      pieces.push_back(sample.bytes);
    }
    pieces.push_back(ReadBytes(2).bytes);
    for (int k = 0; k < 8; ++k) pieces.push_back(ReadBytes(5).bytes);
    return pieces;
  }

  // Must stay ahead of the pointers below, which are initialised from it in order of declaration.
  // Destruction runs in reverse, so the folder goes before the library.
  Library library_{kSimulator};
  IbdevFn ibdev_ = library_.Function<IbdevFn>("ibdev");
  IbclrFn ibclr_ = library_.Function<IbclrFn>("ibclr");
  IbonlFn ibonl_ = library_.Function<IbonlFn>("ibonl");
  IbrdFn ibrd_ = library_.Function<IbrdFn>("ibrd");
  IbwrtFn ibwrt_ = library_.Function<IbwrtFn>("ibwrt");
  StatusSource sta_ = library_.Status(kIbstaName);
  StatusSource err_ = library_.Status(kIberrName);
  StatusSource cnt_ = library_.Status(kIbcntName);
  ScratchFolder folder_;
  std::string log_ = folder_.File("sim.log");
};

// The log's lines, as written.
std::vector<std::string> LogLines(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

bool IsFiveCharacterInteger(const std::string& text) {
  if (text.size() != 5) return false;
  // A sign counts as one of the five characters and is allowed only in front: "-0012" passes,
  // "0-012" does not.
  for (std::size_t i = text[0] == '-' || text[0] == '+' ? 1 : 0; i < 5; ++i) {
    if (text[i] < '0' || text[i] > '9') return false;
  }
  return true;
}

TEST_F(SimulatedDriver, ExportsTheCallsTheProgramNeverMakes) {
  for (const char* name : {"ibrsp", "ibtrg", "ibwait"}) EXPECT_TRUE(library_.Has(name)) << name;
}

TEST(SimulatedDriverWithoutIbwait, LacksIbwaitAlone) {
  const Library library(kSimulatorWithoutIbwait);
  EXPECT_FALSE(library.Has("ibwait"));
  // Has also answers false when nothing was loaded, so these two lookups prove that ibwait alone
  // is absent.
  EXPECT_TRUE(library.Has("ibwrt"));
  EXPECT_TRUE(library.Has(kIbstaName));
}

TEST_F(SimulatedDriver, DefaultScenarioSendsChannelsZeroThenOne) {
  Open("");
  Write('S');
  EXPECT_EQ(Sta(), 0x0100);
  EXPECT_EQ(Cnt(), 1);
  const std::vector<std::string> records = {"00000", "00000", "00000", "00100",
                                            "00006", "00009", "00006", "00006"};
  for (const char digit : {'0', '1'}) {
    SCOPED_TRACE(std::string("channel digit ") + digit);
    Write('T');
    const Read header = ReadBytes(7);
    EXPECT_EQ(header.sta, 0x2100);
    // Fatal, because the lines below index into the header.
    ASSERT_EQ(header.bytes.size(), 7u);
    EXPECT_EQ(header.bytes[2], '1');
    EXPECT_EQ(header.bytes[4], digit);
    const std::vector<std::string> pieces = ReadChannel();
    for (int n = 0; n < 4000; ++n) {
      ASSERT_TRUE(IsFiveCharacterInteger(pieces[n])) << "sample " << n + 1 << ": " << pieces[n];
    }
    EXPECT_EQ(pieces[4000].size(), 2u);
    EXPECT_EQ(std::vector<std::string>(pieces.begin() + 4001, pieces.end()), records);
  }
  // Nothing more to read: the read runs out of time.
  const Read none = ReadBytes(5);
  // 0xC000 is the error bit 0x8000 with the timeout bit 0x4000; the completion bit 0x0100 is
  // absent.
  EXPECT_EQ(none.sta, 0xC000);
  EXPECT_EQ(none.err, 6);
  EXPECT_EQ(none.bytes, "");
}

TEST_F(SimulatedDriver, ShortReadLeavesTheRestOfThePieceForTheNext) {
  Open("");
  Write('T');
  EXPECT_EQ(ReadBytes(3).sta, 0x0100);  // no END yet
  const Read rest = ReadBytes(7);
  // The header has 7 bytes and 3 are gone. The read stops at the end of the piece with END
  // (0x2000) instead of running on into the first sample.
  EXPECT_EQ(rest.bytes.size(), 4u);
  EXPECT_EQ(rest.sta, 0x2100);
}

TEST_F(SimulatedDriver, ClearDropsWhatIsQueuedAndOfflineEndsTheDescriptor) {
  Open("");
  Write('T');
  ibclr_(kDescriptor);
  EXPECT_EQ(ReadBytes(5).sta, 0xC000);
  ibonl_(kDescriptor, 0);
  EXPECT_EQ(Sta(), 0x0100);
  ibclr_(kDescriptor);
  // The descriptor is no longer valid after ibonl with 0, so even a clear fails on it.
  EXPECT_EQ(Sta(), 0x8000);
  EXPECT_EQ(Err(), 0);
}

TEST_F(SimulatedDriver, ScenarioShapesTheConversationAndTheLogRecordsEachCall) {
  // Values for header.2, sample and param are hexadecimal bytes: 4142 is read back as "AB",
  // 2D30303132 as "-0012". The params.2 list holds decimal numbers, sent as five characters, so -5
  // becomes "-0005"; records past its end keep their defaults. The unknown key at the end must not
  // disturb the rest.
  Open("log=" + log_ +
       ";handshake_fail=2;model=9;channels=7x;read_error=1:3;header.2=4142;sample.1.1=30;"
       "sample.1.2=00310000FF;param.1.4=2D30303132;params.2=-5,,3;gap.1=;latency_us=1;"
       "whatever=1");
  // handshake_fail=2 makes exactly the first two writes fail; the third gets through.
  for (int i = 0; i < 2; ++i) {
    Write('S');
    EXPECT_EQ(Sta(), 0x8000);
    EXPECT_EQ(Err(), 2);
    EXPECT_EQ(Cnt(), 0);
  }
  Write('S');
  EXPECT_EQ(Sta(), 0x0100);

  Write('T');
  const Read header = ReadBytes(7);
  EXPECT_EQ(header.bytes[2], '9');
  EXPECT_EQ(header.bytes[4], '7');
  EXPECT_EQ(ReadBytes(5).bytes, "0");
  // The explicit length keeps the zero bytes, and the split literal stops "\0" and "1" from being
  // read as one octal escape.
  EXPECT_EQ(ReadBytes(5).bytes, std::string("\0" "1\0\0\xFF", 5));
  const Read failed = ReadBytes(5);
  // Here the completion bit is set as well, unlike the 0xC000 of a read with nothing queued. The
  // failed read uses up no sample, so sample 3 is still next.
  EXPECT_EQ(failed.sta, 0xC100);
  EXPECT_EQ(failed.err, 6);
  EXPECT_EQ(failed.bytes, "");
  EXPECT_TRUE(IsFiveCharacterInteger(ReadBytes(5).bytes)) << "sample 3 again, now whole";
  for (int n = 4; n <= 4000; ++n) ReadBytes(5);
  const Read gap = ReadBytes(2);
  EXPECT_EQ(gap.bytes, "");
  // An empty piece still ends with END, with a count of zero.
  EXPECT_EQ(gap.sta, 0x2100);
  for (const char* record : {"00000", "00000", "00000", "-0012", "00006", "00009", "00006",
                             "00006"}) {
    EXPECT_EQ(ReadBytes(5).bytes, record);
  }

  Write('T');
  EXPECT_EQ(ReadBytes(7).bytes, "AB");
  const std::vector<std::string> second = ReadChannel();
  EXPECT_EQ(std::vector<std::string>(second.begin() + 4001, second.begin() + 4005),
            (std::vector<std::string>{"-0005", "00000", "00003", "00100"}));
  Write('T');
  // channels=7x names two channels, and this is the third "T".
  EXPECT_EQ(ReadBytes(7).bytes[4], 'x') << "the last digit repeats";
  ibonl_(kDescriptor, 0);

  // Read while the library is still loaded, so each line must have reached the file by the time
  // its call returns. The total below comes to 8031.
  const std::vector<std::string> lines = LogLines(log_);
  // ibdev, ibclr, 3 "S", then for each "T" the write, the header and the
  // reads (the first channel's failed sample one more), the third "T" and
  // its header, and ibonl.
  EXPECT_EQ(lines.size(), 2u + 3 + (1 + 1 + 4001 + 1 + 8) + (1 + 1 + 4000 + 1 + 8) + 2 + 1);
  ASSERT_GE(lines.size(), 10u);
  EXPECT_EQ(lines[0], "ibdev board=0 pad=14 sad=0 tmo=13 eot=1 eos=0 result=1 sta=0100 err=0 cnt=0");
  EXPECT_EQ(lines[1], "ibclr ud=1 sta=0100 err=0 cnt=0");
  EXPECT_EQ(lines[2], "ibwrt ud=1 count=1 bytes=53 sta=8000 err=2 cnt=0");
  EXPECT_EQ(lines[4], "ibwrt ud=1 count=1 bytes=53 sta=0100 err=0 cnt=1");
  // The log writes data in hexadecimal: these seven bytes are "N39C7" with a carriage return and
  // line feed, holding the model 9 and the channel digit 7 of the scenario.
  EXPECT_EQ(lines[6], "ibrd ud=1 count=7 bytes=4E333943370D0A sta=2100 err=0 cnt=7");
  EXPECT_EQ(lines[8], "ibrd ud=1 count=5 bytes=00310000FF sta=2100 err=0 cnt=5");
  EXPECT_EQ(lines[9], "ibrd ud=1 count=5 bytes= sta=C100 err=6 cnt=0");
  EXPECT_EQ(lines.back(), "ibonl ud=1 v=0 sta=0100 err=0 cnt=0");
}

TEST_F(SimulatedDriver, FailedIbdevGivesNoDescriptor) {
  // Set by hand, since Open expects a valid descriptor and would add an ibclr to the log.
  setenv("ACQ3091_SIM", ("log=" + log_ + ";ibdev=fail").c_str(), 1);
  EXPECT_EQ(ibdev_(0, 14, 0, 13, 1, 0), -1);
  EXPECT_EQ(Sta(), 0x8000);
  EXPECT_EQ(Err(), 0);
  EXPECT_EQ(Cnt(), 0);
  // The call is refused but still logged, with the error status in its line.
  ibonl_(-1, 0);
  EXPECT_EQ(LogLines(log_),
            (std::vector<std::string>{
                "ibdev board=0 pad=14 sad=0 tmo=13 eot=1 eos=0 result=-1 sta=8000 err=0 cnt=0",
                "ibonl ud=-1 v=0 sta=8000 err=0 cnt=0"}));
}

// The instrument sits at the scenario's address; a device opened at
// another is there for the driver, but nobody listens to its writes (ENOL)
// nor talks to its reads (a timeout).
TEST_F(SimulatedDriver, AnswersAtItsAddressAndNoOther) {
  setenv("ACQ3091_SIM", ("log=" + log_ + ";address=9").c_str(), 1);
  char byte = 'S';
  char buffer[8] = {};
  EXPECT_EQ(ibdev_(0, 14, 0, 13, 1, 0), kDescriptor);
  ibwrt_(kDescriptor, &byte, 1);
  EXPECT_EQ(Sta(), 0x8000);
  EXPECT_EQ(Err(), 2);
  ibrd_(kDescriptor, buffer, 7);
  EXPECT_EQ(Sta(), 0xC000);
  EXPECT_EQ(Err(), 6);

  // The second ibdev returns the same number, so descriptor 1 now stands for address 9 and the
  // same calls succeed.
  EXPECT_EQ(ibdev_(0, 9, 0, 13, 1, 0), kDescriptor);
  byte = 'T';
  ibwrt_(kDescriptor, &byte, 1);
  EXPECT_EQ(Sta(), 0x0100);
  ibrd_(kDescriptor, buffer, 7);
  EXPECT_EQ(Sta(), 0x2100);
  const std::vector<std::string> lines = LogLines(log_);
  // Two rounds of ibdev, ibwrt and ibrd, so the second ibdev is at index 3.
  ASSERT_EQ(lines.size(), 6u);
  EXPECT_EQ(lines[0], "ibdev board=0 pad=14 sad=0 tmo=13 eot=1 eos=0 result=1 sta=0100 err=0 cnt=0");
  EXPECT_EQ(lines[1], "ibwrt ud=1 count=1 bytes=53 sta=8000 err=2 cnt=0");
  EXPECT_EQ(lines[3], "ibdev board=0 pad=9 sad=0 tmo=13 eot=1 eos=0 result=1 sta=0100 err=0 cnt=0");
}

}  // namespace
}  // namespace acq::test
