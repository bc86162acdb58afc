// SPDX-License-Identifier: MIT
#include "common/write_signals.hpp"

#if !defined(_WIN32)
#include <csignal>
#endif

namespace acq {

// Sets SIGPIPE and SIGXFSZ to be ignored for the whole process through sigaction; on Windows the
// body is empty.
void IgnoreWriteSignals() noexcept {
#if !defined(_WIN32)
  struct sigaction ignore {};
  ignore.sa_handler = SIG_IGN;
  sigemptyset(&ignore.sa_mask);
  sigaction(SIGPIPE, &ignore, nullptr);
  sigaction(SIGXFSZ, &ignore, nullptr);
#endif
}

}  // namespace acq
