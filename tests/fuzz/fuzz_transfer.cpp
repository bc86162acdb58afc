// SPDX-License-Identifier: MIT
// Whole transfers against an instrument that sends whatever the fuzzer
// chooses: any header, sample, gap and parameter bytes, short reads, any
// status word on any call, and a disk that fills up at any point.
//
// The driver library is a stand-in with the real one's name and exports
// (fakelib/), loaded by the program's own driver bus; its calls come
// back here. Every call is logged, and a separate model of the command reads
// the log afterwards and says what the user must have seen, which calls must
// have followed, and which bytes the file must hold. The run must match it
// exactly: the boxes, the end (completed, error path, or the program's stop),
// the conversation, and the file, so a run that ends early has kept every
// whole line it wrote and nothing else.
//
// Input: one byte of options (bit 0 two channels, bit 1 raw, bit 2 decimal
// comma, bits 3-5 the separator item modulo 5, bit 6 a file-size limit,
// bit 7 the output is /dev/full); for item 4 a length (modulo 16) and the
// edit box's bytes; for a limit two bytes L (limit 1024 + 2 L); then the
// instrument's profile: 3 bytes XORed onto the channel digits '0' and '1'
// and the model byte '1', and 2 x 8 16-bit amounts added to the parameter
// values of each channel (0, 0, 0, 100, 6, 9, 6, 6); then the script that
// the calls consume, one control byte each (see Dev, Wrt and Rd). Zero bytes,
// and the end of the input, leave the instrument behaving.

#include <dlfcn.h>
#include <signal.h>
#include <sys/resource.h>
#include <unistd.h>

#include <array>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "acquisition/channel_protocol.hpp"
#include "acquisition/transfer_command.hpp"
#include "common/shell.hpp"
#include "common/errors.hpp"
#include "common/int_text.hpp"
#include "fakelib/fake_gpib.h"
#include "fuzz_bytes.hpp"
#include "gpib/gpib_driver.hpp"
#include "gpib/gpib_failure.hpp"
#include "output/acquisition_file.hpp"
#include "output/decimal_separator.hpp"
#include "output/number_text.hpp"
#include "support/recording_shell.hpp"
#include "support/sim_scenario.hpp"

namespace {

constexpr std::int32_t kErr = 0x8000;
constexpr std::size_t kBlock = acq::AcquisitionFile::kBlockSize;  // the writer's block
constexpr std::size_t kBatch = acq::AcquisitionFile::kBatchSize;
// The smallest file-size limit: no lower than the -max_len that scripts/fuzz
// gives, so the input file that libFuzzer writes on a crash always fits.
// (Its report goes to standard error, which scripts/fuzz sends into a pipe,
// where the limit does not apply.)
constexpr std::size_t kMinLimit = 1024;

// The boxes of the run being checked, shown with any failure.
const std::vector<std::string>* g_boxes = nullptr;

[[noreturn]] void Fail(const std::string& what) {
  std::fprintf(stderr, "fuzz_transfer: %s\n", what.c_str());
  if (g_boxes != nullptr) {
    std::fprintf(stderr, "the boxes shown:\n");
    for (const std::string& box : *g_boxes) std::fprintf(stderr, "  %s\n", box.c_str());
  }
  std::abort();
}

std::string Hex(const std::string& bytes) {
  std::string out;
  char two[4];
  for (unsigned char c : bytes) {
    std::snprintf(two, sizeof two, "%02X", c);
    out += two;
  }
  return out;
}

// ---------------------------------------------------------------- input --

using acq::test::Bytes;

struct Options {
  bool two_channels = false;
  bool raw = false;
  char decimal = '.';
  int separator_item = 0;
  std::string special;
  bool dev_full = false;
  long limit = -1;  // file-size limit in bytes, -1 for none
};

Options ReadOptions(Bytes& in) {
  Options o;
  const std::uint8_t flags = in.Next();
  o.two_channels = flags & 0x01;
  o.raw = flags & 0x02;
  o.decimal = (flags & 0x04) ? ',' : '.';
  o.separator_item = ((flags >> 3) & 0x07) % 5;
  if (o.separator_item == 4) o.special = in.Take(in.Next() % 16);
  o.dev_full = flags & 0x80;
  if ((flags & 0x40) && !o.dev_full) {
    o.limit = static_cast<long>(kMinLimit + 2 * in.NextLE(2));
  }
  return o;
}

// ------------------------------------------------------ the instrument --

enum class Kind { kDev, kClr, kOnl, kWrt, kRd };
const char* Name(Kind k) {
  switch (k) {
    case Kind::kDev: return "ibdev";
    case Kind::kClr: return "ibclr";
    case Kind::kOnl: return "ibonl";
    case Kind::kWrt: return "ibwrt";
    case Kind::kRd: return "ibrd";
  }
  return "?";
}

struct Call {
  Kind kind = Kind::kDev;
  int ud = 0;
  long count = 0;           // ibrd, ibwrt
  std::array<int, 6> args{};  // ibdev; ibonl's flag in args[0]
  std::string bytes;        // ibrd: delivered; ibwrt: handed over
  std::int32_t result = 0;  // ibdev's descriptor
  std::int32_t sta = 0, err = 0, cnt = 0;
};

// What the instrument sends when the script does not say otherwise.
struct Profile {
  char digit[2] = {'0', '1'};
  char model = '1';
  int parameters[2][8] = {{0, 0, 0, 100, 6, 9, 6, 6}, {0, 0, 0, 100, 6, 9, 6, 6}};
};

Profile ReadProfile(Bytes& in) {
  Profile p;
  p.digit[0] = static_cast<char>(p.digit[0] ^ in.Next());
  p.digit[1] = static_cast<char>(p.digit[1] ^ in.Next());
  p.model = static_cast<char>(p.model ^ in.Next());
  for (auto& channel : p.parameters) {
    for (int& value : channel) value += static_cast<std::int16_t>(in.NextLE(2));
  }
  return p;
}

// Read `index` after the `t`-th "T": the header, 4000 samples, the gap, 8
// parameter records (each value's text cut to 5 bytes); then nothing.
std::string DefaultPiece(const Profile& p, int t, long index) {
  char text[16];
  if (t == 0) return "";
  const int channel = t == 1 ? 0 : 1;
  if (index == 0) return std::string("N3") + p.model + "C" + p.digit[channel] + "\r\n";
  if (index <= 4000) {
    std::snprintf(text, sizeof text, "%05ld", (index * 7919) % 4000 - 2000);
    return text;
  }
  if (index == 4001) return "\r\n";
  if (index <= 4009) {
    std::snprintf(text, sizeof text, "%05d", p.parameters[channel][index - 4002]);
    return std::string(text, 5);
  }
  return "";
}

struct Instrument {
  Profile profile;
  Bytes script{nullptr, 0};
  std::vector<Call> log;
  int* ibsta = nullptr;
  int* iberr = nullptr;
  int* ibcnt = nullptr;
  int t_count = 0;
  long reads_since_t = 0;
  int default_run = 0;

  void Reset(Bytes& in) {
    profile = ReadProfile(in);
    script = in;
    log.clear();
    t_count = 0;
    reads_since_t = 0;
    default_run = 0;
  }
  Call& Log(Kind kind, int ud) {
    if (log.size() > 100000) Fail("the program does not stop calling the driver");
    log.emplace_back();
    log.back().kind = kind;
    log.back().ud = ud;
    return log.back();
  }
  int Set(Call& call, std::int32_t sta, std::int32_t err, std::int32_t cnt) {
    *ibsta = call.sta = sta;
    *iberr = call.err = err;
    *ibcnt = call.cnt = cnt;
    return sta;
  }
};

Instrument g_instrument;

// ibdev: control byte 0xFF fails it (status 8000, the next byte as error
// code); any other gives the descriptor byte % 32.
int Dev(int board, int pad, int sad, int tmo, int eot, int eos) {
  Instrument& in = g_instrument;
  Call& call = in.Log(Kind::kDev, 0);
  call.args = {board, pad, sad, tmo, eot, eos};
  in.t_count = 0;
  in.reads_since_t = 0;
  const std::uint8_t c = in.script.Has() ? in.script.Next() : 1;
  if (c == 0xFF) {
    call.result = -1;
    in.Set(call, kErr, static_cast<std::int8_t>(in.script.Next()), 0);
  } else {
    call.result = c % 32;
    in.Set(call, 0x0100, 0, 0);
  }
  return call.result;
}

int Clr(int ud) {
  Call& call = g_instrument.Log(Kind::kClr, ud);
  return g_instrument.Set(call, 0x0100, 0, 0);
}

int Onl(int ud, int online) {
  Call& call = g_instrument.Log(Kind::kOnl, ud);
  call.args[0] = online;
  return g_instrument.Set(call, 0x0100, 0, 0);
}

// ibwrt: control byte with bit 7 fails the write (bit 6 adds TMO, bits 0-4
// the error code).
int Wrt(int ud, const void* buffer, long count) {
  Instrument& in = g_instrument;
  Call& call = in.Log(Kind::kWrt, ud);
  call.count = count;
  if (count < 0 || count > acq::kCommandBufferSize) Fail("ibwrt with a count out of the buffer");
  call.bytes.assign(static_cast<const char*>(buffer), static_cast<std::size_t>(count));
  if (count >= 1 && call.bytes[0] == 'T') {
    ++in.t_count;
    in.reads_since_t = 0;
  }
  const std::uint8_t c = in.script.Next();
  if (c & 0x80) return in.Set(call, kErr | ((c & 0x40) ? 0x4000 : 0), c & 0x1F, 0);
  return in.Set(call, 0x0100, 0, static_cast<std::int32_t>(count));
}

// ibrd: a control byte below 0x80 serves this read and that many more as a
// behaving instrument would; from 0x80 the read is the fuzzer's own: the
// next byte % (count + 1) bytes taken from the script, status 0100 (2100
// with bit 5), or with bit 6 any 32-bit status word and error code from
// the next five bytes.
int Rd(int ud, void* buffer, long count) {
  Instrument& in = g_instrument;
  Call& call = in.Log(Kind::kRd, ud);
  call.count = count;
  if (count < 0 || count > acq::kCommandBufferSize) Fail("ibrd with a count out of the buffer");
  const long index = in.reads_since_t++;

  bool own = false;
  std::uint8_t c = 0;
  if (in.default_run > 0) {
    --in.default_run;
  } else if (in.script.Has()) {
    c = in.script.Next();
    if (c < 0x80) {
      in.default_run = c;
    } else {
      own = true;
    }
  }

  std::int32_t sta = 0x2100;
  std::int32_t err = 0;
  if (!own) {
    call.bytes = DefaultPiece(in.profile, in.t_count, index).substr(0, static_cast<std::size_t>(count));
    if (call.bytes.empty()) {
      sta = 0xC000;  // nothing queued: ERR TMO, EABO
      err = 6;
    }
  } else {
    const std::size_t n = in.script.Has() ? in.script.Next() % (count + 1) : count;
    call.bytes = in.script.Take(n);
    sta = (c & 0x20) ? 0x2100 : 0x0100;
    if (c & 0x40) {
      sta = static_cast<std::int32_t>(in.script.NextLE(4));
      err = static_cast<std::int8_t>(in.script.Next());
    }
  }
  std::memcpy(buffer, call.bytes.data(), call.bytes.size());
  return in.Set(call, sta, err, static_cast<std::int32_t>(call.bytes.size()));
}

const FakeGpibCalls kCalls = {Clr, Dev, Onl, Rd, Wrt};

// ---------------------------------------------------------- the shell --

struct FuzzStop {};

class FuzzShell final : public acq::Shell {
 public:
  std::vector<std::string> boxes;
  void ErrorBox(const std::string& text) override { boxes.push_back("Erreur: " + text); }
  void InformationBox(const std::string& text) override { boxes.push_back("Information: " + text); }
  void NoticeBox(const std::string& text) override { boxes.push_back("Notice: " + text); }
  void ExceptionBox(const std::string& text) override { boxes.push_back("Exception: " + text); }
  [[noreturn]] void Stop() override { throw FuzzStop{}; }
};

// ---------------------------------------------------------- the model --

enum class End { kCompleted, kFailed, kStopped };
const char* Name(End e) {
  switch (e) {
    case End::kCompleted: return "completed";
    case End::kFailed: return "error path";
    case End::kStopped: return "program stop";
  }
  return "?";
}

struct ModelError {
  std::string message;
};
struct ModelStop {};

// The file as the program writes it: whole blocks once a batch is pending
// and after each header block, the rest at the close; a write past the
// disk's room fails, the file then holding the whole lines that fitted, and
// takes nothing more.
class ModelFile {
 public:
  explicit ModelFile(const Options& o)
      : room_(o.dev_full ? 0 : o.limit < 0 ? SIZE_MAX : static_cast<std::size_t>(o.limit)),
        message_(o.dev_full ? "Disque plein" : "Erreur E/S 27") {}

  void WriteLine(const std::string& line) {
    handed_ += line;
    handed_ += "\r\n";
    line_ends_.push_back(handed_.size());
    if (handed_.size() - written_ >= kBatch) WriteWholeBlocks();
  }
  void WriteWholeBlocks() {
    if (failed_) throw ModelError{message_};
    const std::size_t pending = handed_.size() - written_;
    if (pending >= kBlock) Out(pending - pending % kBlock);
  }
  void Close() {
    if (closed_) return;
    closed_ = true;
    if (!failed_ && handed_.size() > written_) Out(handed_.size() - written_);
  }
  std::string Bytes() const {
    if (!failed_) return handed_.substr(0, written_);
    std::size_t kept = 0;
    for (const std::size_t end : line_ends_) {
      if (end <= room_) kept = end;
    }
    return handed_.substr(0, kept);
  }
  std::size_t Lines() const { return line_ends_.size(); }

 private:
  void Out(std::size_t n) {
    if (written_ + n > room_) {
      failed_ = true;
      closed_ = true;  // after a failed write the close writes nothing more
      throw ModelError{message_};
    }
    written_ += n;
  }
  std::size_t room_;
  std::string message_;
  std::string handed_;
  std::vector<std::size_t> line_ends_;
  std::size_t written_ = 0;
  bool failed_ = false;
  bool closed_ = false;
};

struct Expected {
  End end = End::kCompleted;
  std::vector<std::string> boxes;
  std::string file;
  std::size_t lines = 0;
};

std::string ConvertError(const std::string& text) {
  return "'" + text + "' n'est pas une valeur entière correcte";
}

// The exception box shows a C string.
std::string ExceptionBoxText(const std::string& message) {
  const std::string text = message + ".";
  return "Exception: " + text.substr(0, text.find('\0'));
}

class Model {
 public:
  Model(const Options& o, const std::vector<Call>& log) : o_(o), log_(log), file_(o) {}

  Expected Run() {
    Expected ex;
    bool instrument_open = false;
    try {
      const Call& dev = Next(Kind::kDev);
      if (dev.args != std::array<int, 6>{0, 14, 0, 13, 1, 0}) Fail("ibdev's arguments");
      ud_ = dev.result;
      if (ud_ < 0) DriverFailure("1-ibdev error", dev);
      Next(Kind::kClr);
      instrument_open = true;
      for (;;) {
        const Call& write = Next(Kind::kWrt);
        Command(write, 'S');
        if (!(write.sta & kErr)) break;
      }
      const int first_digit = Header(true);
      Channel first = ReadChannel(first_digit);
      const double first_vertical = Scale(first.parameters[4], first.parameters[5]);
      const double horizontal = Scale(first.parameters[6], first.parameters[7]);
      HeaderBlock(first_digit, first.parameters);

      int second_digit = -1;
      double second_vertical = 0;
      if (o_.two_channels) {
        second_digit = Header(false);
        Channel second = ReadChannel(second_digit);
        second_vertical = Scale(second.parameters[4], second.parameters[5]);
        HeaderBlock(second_digit, second.parameters);
      }

      const std::string separator = Separator();
      const std::int32_t h_zero = first.parameters[3];
      for (int n = 1; n <= 4000; ++n) {
        std::string line;
        if (!o_.two_channels) {
          const std::string& sample = bank_[first_digit][n - 1];
          if (o_.raw) {
            line = sample;
          } else {
            line = Time(n, h_zero, horizontal) + separator + Value(sample, first_vertical);
          }
        } else {
          const std::string& bank0 = bank_[0][n - 1];
          const std::string& bank1 = bank_[1][n - 1];
          if (o_.raw) {
            line = bank0 + separator + bank1;
          } else {
            const double scale0 = second_digit == 1 ? first_vertical : second_vertical;
            const double scale1 = second_digit == 1 ? second_vertical : first_vertical;
            line = Time(n, h_zero, horizontal);
            line += separator + Value(bank0, scale0);
            line += separator + Value(bank1, scale1);
          }
        }
        file_.WriteLine(line);
      }
      file_.Close();
      Next(Kind::kClr);
      ExpectOffline();
      ex.end = End::kCompleted;
    } catch (const ModelError& error) {
      boxes_.push_back(ExceptionBoxText(error.message));
      CloseReporting();
      if (instrument_open) {
        Next(Kind::kClr);
        ExpectOffline();
      }
      ex.end = End::kFailed;
    } catch (const ModelStop&) {
      CloseReporting();
      ex.end = End::kStopped;
    }
    if (at_ != log_.size())
      Fail(std::string("the program made calls after the end; the first: ") + Name(log_[at_].kind));
    ex.boxes = boxes_;
    ex.file = file_.Bytes();
    ex.lines = file_.Lines();
    return ex;
  }

 private:
  struct Channel {
    acq::ParameterBlock parameters{};
  };

  const Call& Next(Kind kind) {
    if (at_ >= log_.size()) Fail(std::string("the program stopped calling; expected ") + Name(kind));
    const Call& call = log_[at_++];
    if (call.kind != kind)
      Fail(std::string("call ") + std::to_string(at_ - 1) + " is " + Name(call.kind) +
           ", expected " + Name(kind));
    if (kind != Kind::kDev && call.ud != ud_) Fail("a call on another descriptor");
    return call;
  }
  const Call& Read(long count) {
    const Call& call = Next(Kind::kRd);
    if (call.count != count)
      Fail("ibrd of " + std::to_string(call.count) + " bytes, expected " + std::to_string(count));
    std::memcpy(buffer_.data(), call.bytes.data(), call.bytes.size());
    return call;
  }
  // A command: the whole buffer becomes its image, one byte goes out.
  void Command(const Call& write, char letter) {
    if (write.count != 1 || write.bytes[0] != letter)
      Fail(std::string("expected the command ") + letter + ", got " + Hex(write.bytes));
    buffer_.fill('\0');
    buffer_[0] = letter;
  }
  void ExpectOffline() {
    const Call& off = Next(Kind::kOnl);
    if (off.args[0] != 0) Fail("ibonl not with 0");
  }
  [[noreturn]] void DriverFailure(const std::string& label, const Call& failed) {
    for (const std::string& text : acq::GpibFailureTexts(label, failed.sta, failed.err, failed.cnt))
      boxes_.push_back("Erreur: " + text);
    ExpectOffline();
    throw ModelStop{};
  }
  void CloseReporting() {
    try {
      file_.Close();
    } catch (const ModelError& error) {
      boxes_.push_back(ExceptionBoxText(error.message));
    }
  }

  int Header(bool check_model) {
    Command(Next(Kind::kWrt), 'T');
    Read(7);
    if (check_model && buffer_[2] != '1') boxes_.push_back("Notice: Mauvais modèle");
    const char c = buffer_[4];
    if (c < '0' || c > '9') throw ModelError{ConvertError(std::string(1, c))};
    const int digit = c - '0';
    if (digit > 1) throw ModelError{"Numéro de voie incorrect : " + std::to_string(digit)};
    return digit;
  }

  Channel ReadChannel(int digit) {
    Channel channel;
    std::vector<std::string> samples;
    for (int n = 1; n <= 4000; ++n) {
      const Call& read = Read(5);
      if (read.sta & kErr) DriverFailure("2-ibrd error", read);
      samples.emplace_back(buffer_.data(), 5);
    }
    Read(2);
    for (std::size_t k = 0; k < 8; ++k) {
      Read(5);
      const std::string record(buffer_.data(), 5);
      const std::string text = record.substr(0, record.find('\0'));
      if (!acq::TryTextToInt(text, channel.parameters[k])) throw ModelError{ConvertError(text)};
    }
    bank_[digit] = std::move(samples);
    return channel;
  }

  // The program's scale; its overflow ends the run with the exception box.
  static double Scale(std::int32_t digit, std::int32_t power) {
    try {
      return acq::DeriveScale(digit, power);
    } catch (const acq::FloatOverflow&) {
      throw ModelError{"Débordement flottant"};
    }
  }

  std::string Separator() const {
    switch (o_.separator_item) {
      case 0: return " ";
      case 1: return ",";
      case 2: return ";";
      case 3: return "\t";
      default: return o_.special;
    }
  }

  void HeaderBlock(int digit, const acq::ParameterBlock& block) {
    static const char* const kLabels[8] = {"Reset V-Zero", "Reset H-Zero", "Rien",
                                           "H-zero",       "V-Norm Digit", "V-Norm Power",
                                           "H-Norm Digit", "H-Norm Power"};
    for (int i = 0; i < 8; ++i) {
      const std::string line = std::string(kLabels[i]) + "(" + std::to_string(digit) + ") " +
                               Separator() + std::to_string(block[static_cast<std::size_t>(i)]);
      if (line.size() > 4096) throw ModelError{"Résultat de Format supérieur à 4096 caractères"};
      file_.WriteLine(line);
    }
    file_.WriteWholeBlocks();
  }

  std::string Time(int n, std::int32_t h_zero, double scale) const {
    return Number(static_cast<std::int64_t>(n) - h_zero, scale);
  }
  std::string Value(const std::string& sample, double scale) const {
    std::int32_t value = 0;
    if (!acq::TryTextToInt(sample, value)) throw ModelError{ConvertError(sample)};
    return Number(value, scale);
  }
  std::string Number(std::int64_t whole, double scale) const {
    return acq::NumberText(acq::ExtendedProduct(whole, scale), o_.decimal);
  }

  const Options& o_;
  const std::vector<Call>& log_;
  std::size_t at_ = 0;
  std::int32_t ud_ = 0;
  std::array<char, acq::kCommandBufferSize> buffer_{};
  std::vector<std::string> bank_[2] = {std::vector<std::string>(4000),
                                       std::vector<std::string>(4000)};
  std::vector<std::string> boxes_;
  ModelFile file_;
};

// -------------------------------------------------------------- setup --

std::string g_folder;
std::string g_file;
void* g_fake = nullptr;

void RemoveFolder() {
  std::error_code ignored;
  std::filesystem::remove_all(g_folder, ignored);
}

std::string Describe(const std::vector<std::string>& boxes) {
  std::string out;
  for (const std::string& box : boxes) out += "  " + box + "\n";
  return out;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  // The stand-in is loaded first, by its full path, and stays loaded: the
  // program's dlopen of "libgpib.so.0" finds it by its soname.
  g_fake = dlopen(ACQ_FAKE_GPIB_PATH, RTLD_NOW | RTLD_LOCAL);
  if (g_fake == nullptr) Fail(std::string("cannot load the stand-in driver: ") + dlerror());
  auto install = reinterpret_cast<FakeGpibInstallFn>(dlsym(g_fake, ACQ_FAKE_GPIB_INSTALL));
  g_instrument.ibsta = static_cast<int*>(dlsym(g_fake, "ibsta"));
  g_instrument.iberr = static_cast<int*>(dlsym(g_fake, "iberr"));
  g_instrument.ibcnt = static_cast<int*>(dlsym(g_fake, "ibcnt"));
  if (install == nullptr || !g_instrument.ibsta || !g_instrument.iberr || !g_instrument.ibcnt)
    Fail("the stand-in driver lacks a symbol");
  install(&kCalls);

  const char* tmp = std::getenv("TMPDIR");
  std::string base = tmp != nullptr && *tmp != '\0' ? tmp
                     : access("/dev/shm", W_OK) == 0 ? "/dev/shm"
                                                      : "/tmp";
  std::string pattern = base + "/acq3091-fuzz-XXXXXX";
  if (mkdtemp(pattern.data()) == nullptr) Fail("cannot make a scratch folder");
  g_folder = pattern;
  g_file = g_folder + "/acquisition.txt";
  std::atexit(RemoveFolder);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  Bytes in(data, size);
  const Options o = ReadOptions(in);
  g_instrument.Reset(in);

  FuzzShell shell;
  acq::Shell* previous = acq::SetShell(&shell);
  acq::SetDecimalSeparator(o.decimal);
  acq::test::FakeWindow window;
  window.file = o.dev_full ? "/dev/full" : g_file;
  // Each run to a file that is not there: one that is keeps its bytes until
  // the first write, which the model leaves to the end-to-end tables.
  std::error_code not_there;
  std::filesystem::remove(g_file, not_there);
  window.separator_item = o.separator_item;
  window.special = o.special;
  window.raw = o.raw;
  window.two_channels = o.two_channels;

  // A write past the file-size limit must fail with EFBIG, not raise the
  // signal (libFuzzer's own handler is put back afterwards).
  struct sigaction ignore {}, saved_action {};
  ignore.sa_handler = SIG_IGN;
  sigaction(SIGXFSZ, &ignore, &saved_action);
  rlimit saved{};
  getrlimit(RLIMIT_FSIZE, &saved);
  if (o.limit >= 0) {
    rlimit limited = saved;
    limited.rlim_cur = static_cast<rlim_t>(o.limit);
    setrlimit(RLIMIT_FSIZE, &limited);
  }
  End end = End::kFailed;
  try {
    const acq::TransferResult result = acq::TransferCommand(window);
    const acq::TransferOutcome outcome = result.outcome;
    if (outcome == acq::TransferOutcome::kCancelled) Fail("cancelled without a cancel");
    end = outcome == acq::TransferOutcome::kCompleted ? End::kCompleted : End::kFailed;
    if (outcome == acq::TransferOutcome::kStopped) {
      // The program's top shows the boxes, then ends.
      acq::ShowProgramEndBoxes(result.end);
      end = End::kStopped;
    }
  } catch (const FuzzStop&) {
    Fail("the shell's stop was called from inside the command");
  }
  setrlimit(RLIMIT_FSIZE, &saved);
  sigaction(SIGXFSZ, &saved_action, nullptr);
  acq::SetShell(previous);
  if (end != End::kStopped) {
    // Closing the window: the reference this transfer took. The fatal
    // path has released its own.
    acq::ReleaseBusAtClose();
  }

  g_boxes = &shell.boxes;
  const Expected ex = Model(o, g_instrument.log).Run();
  // Fail shows the boxes of the run; these messages add the expected ones.
  if (end != ex.end)
    Fail(std::string("the transfer ended by ") + Name(end) + ", expected " + Name(ex.end) +
         "\nthe boxes expected:\n" + Describe(ex.boxes));
  if (shell.boxes != ex.boxes) Fail("other boxes than expected:\n" + Describe(ex.boxes));

  if (!o.dev_full) {
    const std::string bytes = acq::test::ReadFileBytes(g_file);
    if (bytes != ex.file) {
      std::size_t at = 0;
      while (at < bytes.size() && at < ex.file.size() && bytes[at] == ex.file[at]) ++at;
      Fail("the file differs at byte " + std::to_string(at) + " (" + std::to_string(bytes.size()) +
           " bytes, expected " + std::to_string(ex.file.size()) + ")");
    }
    // The file is whole lines, every one ended by CR LF.
    if (!bytes.empty() && bytes.compare(bytes.size() - 2, 2, "\r\n") != 0)
      Fail("the file ends inside a line");
  }
  if (end == End::kCompleted) {
    const std::size_t lines = o.two_channels ? 4016 : 4008;
    if (ex.lines != lines) Fail("completed with " + std::to_string(ex.lines) + " lines");
  }

  // What the command took of the window is given back, unless the program stops.
  if (end != End::kStopped) {
    if (window.progress_visible) Fail("the progress bar is left shown");
    if (window.wait_cursor) Fail("the wait cursor is left");
    for (std::size_t i = 0; i + 1 < window.positions.size(); ++i) {
      if (window.positions[i] != static_cast<int>(i) + 1) Fail("progress positions out of order");
    }
    if (!window.positions.empty() && window.positions.back() != 0)
      Fail("the progress bar is not reset");
  }
  g_boxes = nullptr;
  return 0;
}
