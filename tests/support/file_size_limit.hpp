// SPDX-License-Identifier: MIT
#pragma once
// A size limit on the process's files, for as long as the object lives:
// writes past it fail part way (EFBIG), as on a disk that fills up in the
// middle of a block. SIGXFSZ is ignored meanwhile, as the program does.

#if !defined(_WIN32)

#include <sys/resource.h>

#include <csignal>

namespace acq::test {

class FileSizeLimit {
 public:
  explicit FileSizeLimit(rlim_t bytes) {
    previous_handler_ = std::signal(SIGXFSZ, SIG_IGN);
    getrlimit(RLIMIT_FSIZE, &previous_);
    rlimit limit = previous_;
    limit.rlim_cur = bytes;
    setrlimit(RLIMIT_FSIZE, &limit);
  }
  ~FileSizeLimit() {
    setrlimit(RLIMIT_FSIZE, &previous_);
    std::signal(SIGXFSZ, previous_handler_);
  }
  FileSizeLimit(const FileSizeLimit&) = delete;
  FileSizeLimit& operator=(const FileSizeLimit&) = delete;

 private:
  rlimit previous_{};
  void (*previous_handler_)(int) = nullptr;
};

}  // namespace acq::test

#endif
