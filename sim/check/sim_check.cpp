// Self-check of the simulated driver library: loads it by path, as the
// program would by name, and walks a transfer and the scenario settings.
//   acq3091_sim_check path/to/libgpib.so.0 path/to/sim-noibwait/libgpib.so.0

#include <dlfcn.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

namespace {

using DevFn = int (*)(int, int, int, int, int, int);
using UdFn = int (*)(int);
using OnlFn = int (*)(int, int);
using RdFn = int (*)(int, void*, long);
using WrtFn = int (*)(int, const void*, long);

// The function pointers and the addresses of the status variables, as main gets them from dlsym.
// `sta`, `err` and `cnt` point into the library itself: every call overwrites what they show, and
// they die with dlclose.
struct Driver {
  DevFn ibdev;
  UdFn ibclr;
  OnlFn ibonl;
  RdFn ibrd;
  WrtFn ibwrt;
  int* sta;
  int* err;
  int* cnt;
};

int failures = 0;

// A failed check is counted and the run goes on, so code after it can't rely on the condition. The
// condition is evaluated once, which lets it hold driver calls whose effects the next steps need.
#define CHECK(condition)                                                           \
  do {                                                                             \
    if (!(condition)) {                                                            \
      std::fprintf(stderr, "%s:%d: failed: %s\n", __FILE__, __LINE__, #condition); \
      ++failures;                                                                  \
    }                                                                              \
  } while (0)

struct Read {
  std::string bytes;
  int sta;
  int err;
};

// `count` must stay within the 101 bytes of the buffer. The length comes from the driver's byte
// count, not from a terminator, so zero bytes inside a piece are kept and a failed read gives an
// empty string.
Read ReadBytes(const Driver& d, long count) {
  char buffer[101] = {};
  const int sta = d.ibrd(1, buffer, count);
  CHECK(sta == *d.sta);
  return {std::string(buffer, static_cast<std::size_t>(*d.cnt)), sta, *d.err};
}

void WriteByte(const Driver& d, char c) { d.ibwrt(1, &c, 1); }

// The variable is set before ibdev because the library parses the scenario anew at each ibdev.
// That also restarts its handshake and channel counts, so each caller begins at channel 1.
void Open(const Driver& d, const std::string& scenario) {
  setenv("ACQ3091_SIM", scenario.c_str(), 1);
  CHECK(d.ibdev(0, 14, 0, 13, 1, 0) == 1);
  CHECK(*d.sta == 0x0100);
  d.ibclr(1);
}

// A sign takes one of the five places: "-0050" and "00123" pass, while "0" fails on its length.
bool IsFiveCharInteger(const std::string& text) {
  if (text.size() != 5) return false;
  std::size_t i = text[0] == '-' || text[0] == '+' ? 1 : 0;
  for (; i < 5; ++i) {
    if (text[i] < '0' || text[i] > '9') return false;
  }
  return true;
}

// Channel data after its header: 4000 samples, the gap, the 8 records.
std::vector<std::string> ReadChannel(const Driver& d) {
  // One entry per piece: samples at 0 to 3999, the gap at 4000, the records at 4001 to 4008. The
  // header must have been read already, or every entry shifts by one.
  std::vector<std::string> pieces;
  for (int n = 0; n < 4000; ++n) {
    const Read r = ReadBytes(d, 5);
    // 0x2100 is completion (0x0100) plus END (0x2000): the read reached the last byte of its
    // piece.
    CHECK(r.sta == 0x2100);
    pieces.push_back(r.bytes);
  }
  pieces.push_back(ReadBytes(d, 2).bytes);
  for (int k = 0; k < 8; ++k) {
    pieces.push_back(ReadBytes(d, 5).bytes);
  }
  return pieces;
}

void DefaultTransfer(const Driver& d) {
  Open(d, "");
  WriteByte(d, 'S');
  CHECK(*d.sta == 0x0100 && *d.cnt == 1);
  // The simulator's default parameters in five characters each; the fourth, 100, comes as "00100".
  const char* const records[] = {"00000", "00000", "00000", "00100",
                                 "00006", "00009", "00006", "00006"};
  for (char digit : {'0', '1'}) {
    WriteByte(d, 'T');
    const Read header = ReadBytes(d, 7);
    CHECK(header.sta == 0x2100 && header.bytes.size() == 7);
    // The header reads N, 3, model, C, channel digit, CR, LF, so the model is at index 2 and the
    // digit at 4.
    CHECK(header.bytes[2] == '1' && header.bytes[4] == digit);
    const std::vector<std::string> pieces = ReadChannel(d);
    bool samples_ok = true;
    for (int n = 0; n < 4000; ++n) samples_ok = samples_ok && IsFiveCharInteger(pieces[n]);
    CHECK(samples_ok);
    CHECK(pieces[4000].size() == 2);
    for (int k = 0; k < 8; ++k) CHECK(pieces[4001 + k] == records[k]);
  }
  // Both channels are used up, so the read times out: 0xC000 is error (0x8000) plus timeout
  // (0x4000), with code 6.
  const Read none = ReadBytes(d, 5);
  CHECK(none.sta == 0xC000 && none.err == 6 && none.bytes.empty());
  // A read smaller than the piece leaves the rest for the next one.
  WriteByte(d, 'T');
  // Three of the header's seven bytes complete without END; the next read asks for seven and gets
  // the four left, with END.
  CHECK(ReadBytes(d, 3).sta == 0x0100);
  CHECK(ReadBytes(d, 7).bytes.size() == 4 && *d.sta == 0x2100);
  // The clear drops the samples still queued behind that header, so the next read finds nothing.
  d.ibclr(1);
  CHECK(ReadBytes(d, 5).sta == 0xC000);
  // Going offline succeeds itself; any later call on the descriptor fails with error 0 before
  // doing any work.
  d.ibonl(1, 0);
  CHECK(*d.sta == 0x0100);
  d.ibclr(1);
  CHECK(*d.sta == 0x8000 && *d.err == 0);
}

void Scenario(const Driver& d, const std::string& log) {
  Open(d, "log=" + log +
              ";handshake_fail=2;model=9;channels=7x;read_error=1:3;header.2=4142;sample.1.1=30;"
              "sample.1.2=00310000FF;param.1.4=2D30303132;params.2=-5,,3;gap.1=;latency_us=1;"
              "whatever=1");
  // With handshake_fail=2 the first two "S" writes find no listener (error 2) and count no bytes;
  // the third passes.
  for (int i = 0; i < 2; ++i) {
    WriteByte(d, 'S');
    CHECK(*d.sta == 0x8000 && *d.err == 2 && *d.cnt == 0);
  }
  WriteByte(d, 'S');
  CHECK(*d.sta == 0x0100);
  WriteByte(d, 'T');
  const Read header = ReadBytes(d, 7);
  CHECK(header.bytes[2] == '9' && header.bytes[4] == '7');
  CHECK(ReadBytes(d, 5).bytes == "0");
  // The literal is split because "\01" would be read as one octal escape, and its length is given
  // because the text holds zero bytes.
  CHECK(ReadBytes(d, 5).bytes == std::string("\0"
                                             "1\0\0\xFF",
                                             5));
  // read_error=1:3 strikes the third sample of channel 1 once. Status 0xC100 has the completion
  // bit too, which tells it from the 0xC000 of an empty queue.
  const Read failed = ReadBytes(d, 5);
  CHECK(failed.sta == 0xC100 && failed.err == 6 && failed.bytes.empty());
  CHECK(IsFiveCharInteger(ReadBytes(d, 5).bytes));  // sample 3 again, now fine
  for (int n = 4; n <= 4000; ++n) ReadBytes(d, 5);
  // An empty gap is still a piece: it takes one read, which moves no bytes and reports END.
  const Read gap = ReadBytes(d, 2);
  CHECK(gap.bytes.empty() && gap.sta == 0x2100);
  // The fourth record is the scenario's hexadecimal 2D30303132, sent as the text "-0012" in place
  // of the default "00100".
  const char* const records[] = {"00000", "00000", "00000", "-0012",
                                 "00006", "00009", "00006", "00006"};
  for (const char* record : records) CHECK(ReadBytes(d, 5).bytes == record);
  WriteByte(d, 'T');
  CHECK(ReadBytes(d, 7).bytes == "AB");
  const std::vector<std::string> second = ReadChannel(d);
  // From params.2=-5,,3 the first and third values are replaced; the blank second and the unlisted
  // fourth keep their defaults, 0 and 100.
  CHECK(second[4001] == "-0005" && second[4002] == "00000" && second[4003] == "00003" &&
        second[4004] == "00100");
  WriteByte(d, 'T');
  CHECK(ReadBytes(d, 7).bytes[4] == 'x');  // the last digit repeats
  d.ibonl(1, 0);

  // The log setting is repeated because the new scenario replaces the old one, and the last two
  // calls must reach the same log.
  setenv("ACQ3091_SIM", ("log=" + log + ";ibdev=fail").c_str(), 1);
  CHECK(d.ibdev(0, 14, 0, 13, 1, 0) == -1 && *d.sta == 0x8000 && *d.err == 0 && *d.cnt == 0);
  d.ibonl(-1, 0);
  // The library reads this variable again when it is unloaded, and main unloads it after deleting
  // the log and its folder.
  unsetenv("ACQ3091_SIM");

  std::ifstream in(log);
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  // ibdev, ibclr, 3 "S", then per "T": the write, the header, the reads;
  // the first channel has one sample read more (the failed one).
  CHECK(lines.size() == 2 + 3 + (1 + 1 + 4001 + 1 + 8) + (1 + 1 + 4000 + 1 + 8) + (1 + 1) + 1 + 2);
  if (lines.size() > 9) {
    CHECK(lines[0] ==
          "ibdev board=0 pad=14 sad=0 tmo=13 eot=1 eos=0 result=1 sta=0100 err=0 cnt=0");
    CHECK(lines[1] == "ibclr ud=1 sta=0100 err=0 cnt=0");
    CHECK(lines[2] == "ibwrt ud=1 count=1 bytes=53 sta=8000 err=2 cnt=0");
    CHECK(lines[4] == "ibwrt ud=1 count=1 bytes=53 sta=0100 err=0 cnt=1");
    CHECK(lines[6] == "ibrd ud=1 count=7 bytes=4E333943370D0A sta=2100 err=0 cnt=7");
    CHECK(lines[8] == "ibrd ud=1 count=5 bytes=00310000FF sta=2100 err=0 cnt=5");
    CHECK(lines[9] == "ibrd ud=1 count=5 bytes= sta=C100 err=6 cnt=0");
  }
  CHECK(lines.size() > 2 &&
        lines[lines.size() - 2] ==
            "ibdev board=0 pad=14 sad=0 tmo=13 eot=1 eos=0 result=-1 sta=8000 err=0 cnt=0");
  CHECK(!lines.empty() && lines.back() == "ibonl ud=-1 v=0 sta=8000 err=0 cnt=0");
}

// RTLD_LOCAL keeps each library's symbols out of the global scope, as both builds export the same
// names. A library that can't be loaded ends the run with code 1.
void* Load(const char* path) {
  void* library = dlopen(path, RTLD_NOW | RTLD_LOCAL);
  if (library == nullptr) {
    std::fprintf(stderr, "cannot load %s: %s\n", path, dlerror());
    std::exit(1);
  }
  return library;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: %s libgpib.so.0 noibwait/libgpib.so.0\n", argv[0]);
    return 2;
  }
  void* library = Load(argv[1]);
  Driver d{reinterpret_cast<DevFn>(dlsym(library, "ibdev")),
           reinterpret_cast<UdFn>(dlsym(library, "ibclr")),
           reinterpret_cast<OnlFn>(dlsym(library, "ibonl")),
           reinterpret_cast<RdFn>(dlsym(library, "ibrd")),
           reinterpret_cast<WrtFn>(dlsym(library, "ibwrt")),
           static_cast<int*>(dlsym(library, "ibsta")),
           static_cast<int*>(dlsym(library, "iberr")),
           static_cast<int*>(dlsym(library, "ibcnt"))};
  for (const char* name : {"ibrsp", "ibtrg", "ibwait"}) CHECK(dlsym(library, name) != nullptr);
  // Checked before the first call, since dlsym gives null for a missing name and the tests call
  // through these pointers directly.
  if (!d.ibdev || !d.ibclr || !d.ibonl || !d.ibrd || !d.ibwrt || !d.sta || !d.err || !d.cnt) {
    std::fprintf(stderr, "missing exports\n");
    return 1;
  }
  // mkdtemp writes the chosen name over the X's, so this must be a writable array.
  char folder[] = "/tmp/acq3091-simcheck-XXXXXX";
  if (mkdtemp(folder) == nullptr) return 1;
  const std::string log = std::string(folder) + "/sim.log";
  DefaultTransfer(d);
  Scenario(d, log);
  // The log goes first, because rmdir removes only an empty folder.
  std::remove(log.c_str());
  rmdir(folder);
  dlclose(library);

  void* partial = Load(argv[2]);
  // This build must lack ibwait alone among the names tried here, so a program can be run against
  // a driver without it.
  CHECK(dlsym(partial, "ibwait") == nullptr);
  CHECK(dlsym(partial, "ibwrt") != nullptr && dlsym(partial, "ibsta") != nullptr);
  dlclose(partial);

  std::printf("%s\n", failures == 0 ? "sim check passed" : "sim check FAILED");
  return failures == 0 ? 0 : 1;
}
