// SPDX-License-Identifier: MIT
#include "floor_transfer.hpp"

#include <dlfcn.h>
#include <fcntl.h>
#include <unistd.h>

#include "gpib/gpib_driver.hpp"

namespace floor_transfer {
namespace {

// The entry points' types and the library's names are the program's
// declarations of the driver; nothing else of the program is used.
struct Driver {
  acq::IbdevFn ibdev;
  acq::IbclrFn ibclr;
  acq::IbonlFn ibonl;
  acq::IbrdFn ibrd;
  acq::IbwrtFn ibwrt;
  // Points at the library's own status variable, which the driver calls update, so it is volatile
  // and read afresh after a call.
  const volatile int* ibsta;
};

constexpr int kErr = 0x8000;

// One channel after its "T": the header, the samples (each tested), the gap
// and the parameter records.
bool ReadChannel(const Driver& driver, int ud, char* buffer) {
  driver.ibwrt(ud, "T", 1);
  driver.ibrd(ud, buffer, 7);
  // Each read overwrites the last one in `buffer`; the samples' values are not used, just the
  // status after each read.
  for (int n = 0; n < 4000; ++n) {
    driver.ibrd(ud, buffer, 5);
    if ((*driver.ibsta & kErr) != 0) {
      return false;
    }
  }
  driver.ibrd(ud, buffer, 2);
  for (int k = 0; k < 8; ++k) {
    driver.ibrd(ud, buffer, 5);
  }
  return true;
}

bool Converse(const Driver& driver) {
  char buffer[101] = {};
  // Board 0, primary address 14, no secondary address, timeout code 13, EOI on, no end-of-string
  // mode; a negative descriptor means failure.
  const int ud = driver.ibdev(0, 14, 0, 13, 1, 0);
  if (ud < 0) {
    return false;
  }
  driver.ibclr(ud);
  // The status belongs to the latest call, so "S" is sent before the first test and again while
  // the error bit is set.
  do {
    driver.ibwrt(ud, "S", 1);
  } while ((*driver.ibsta & kErr) != 0);
  if (!ReadChannel(driver, ud, buffer) || !ReadChannel(driver, ud, buffer)) {
    return false;
  }
  driver.ibclr(ud);
  driver.ibonl(ud, 0);
  return true;
}

// A write may take part of the bytes: of 10 with 6 taken, `data` moves on 6 and `left` becomes 4.
// Zero counts as failure, which keeps the loop from spinning.
bool WriteAll(int fd, const std::string& bytes) {
  const char* data = bytes.data();
  std::size_t left = bytes.size();
  while (left > 0) {
    const ssize_t written = ::write(fd, data, left);
    if (written <= 0) {
      return false;
    }
    data += written;
    left -= static_cast<std::size_t>(written);
  }
  return true;
}

}  // namespace

bool Run(const std::string& path, const std::string& bytes) {
  // Opened before the library is loaded, so the file is created or emptied even when loading
  // fails.
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
  if (fd < 0) {
    return false;
  }
  void* library = ::dlopen(acq::kGpibLibraryFile, RTLD_NOW);
  bool done = false;
  if (library != nullptr) {
    // The initializers follow the member order of Driver.
    const Driver driver{reinterpret_cast<acq::IbdevFn>(::dlsym(library, "ibdev")),
                        reinterpret_cast<acq::IbclrFn>(::dlsym(library, "ibclr")),
                        reinterpret_cast<acq::IbonlFn>(::dlsym(library, "ibonl")),
                        reinterpret_cast<acq::IbrdFn>(::dlsym(library, "ibrd")),
                        reinterpret_cast<acq::IbwrtFn>(::dlsym(library, "ibwrt")),
                        static_cast<const volatile int*>(::dlsym(library, acq::kIbstaName))};
    // The order matters: the null tests guard the calls in Converse, and the bytes are written
    // after it succeeds.
    done = driver.ibdev != nullptr && driver.ibclr != nullptr && driver.ibonl != nullptr &&
           driver.ibrd != nullptr && driver.ibwrt != nullptr && driver.ibsta != nullptr &&
           Converse(driver) && WriteAll(fd, bytes);
    ::dlclose(library);
  }
  // close stands first so that it runs even when `done` is false.
  return ::close(fd) == 0 && done;
}

}  // namespace floor_transfer
