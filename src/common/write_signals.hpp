// SPDX-License-Identifier: MIT
#pragma once
// Writes that fail instead of ending the process.

namespace acq {

// Ignores the signals that a failed write would otherwise raise and that end
// the process without a word: SIGPIPE (a pipe or FIFO whose reader has gone)
// and SIGXFSZ (past the size limit of the process's files, `ulimit -f`). The
// write then fails with EPIPE or EFBIG and is reported as every failed write
// of the acquisition file is. Windows has no such signals: nothing to do.
void IgnoreWriteSignals() noexcept;

}  // namespace acq
