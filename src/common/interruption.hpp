// SPDX-License-Identifier: MIT
#pragma once
// Being asked from outside to stop: SIGINT, SIGTERM and SIGHUP on Linux;
// Ctrl+C, Ctrl+Break and the closing of the console on Windows.
//
// The first request only marks an interruption as pending and wakes whoever
// watches for one. A running transfer notices it before its next handshake
// write, sample read or data line and ends as an error does: every whole line kept and the file
// closed, the instrument cleared and taken offline, then "Transfert
// interrompu.". An idle program simply ends. A second request ends the
// process at once.

namespace acq {

// Installs the handlers (again, when called again). A signal that is
// ignored when it is called (nohup, a background job of a shell without job
// control) stays ignored.
void InstallInterruptionHandlers();

// Whether an interruption is pending. Safe from any thread.
bool InterruptionPending() noexcept;

// Throws TransferInterrupted when an interruption is pending.
void ThrowIfInterrupted();

#if defined(_WIN32)
// A manual-reset event, set once an interruption is pending, for a wait on
// handles (QWinEventNotifier, MsgWaitForMultipleObjects). nullptr before
// InstallInterruptionHandlers.
void* InterruptionEvent() noexcept;
#else
// The read end of a pipe that becomes readable once an interruption is
// pending, for poll or QSocketNotifier. Nothing needs to be read from it.
// -1 before InstallInterruptionHandlers.
int InterruptionDescriptor() noexcept;
#endif

// Forgets a pending interruption: the next request is a first one again.
void ClearInterruption() noexcept;

// The end the pending interruption asks for, once everything has been
// released: on Linux the same signal with its default action (a shell shows
// 128 plus its number, 130 for Ctrl+C, 143 for SIGTERM), on Windows the exit
// code of a console interrupt (STATUS_CONTROL_C_EXIT).
// RaisePendingInterruption flushes the standard streams and, on Linux,
// raises the pending signal, which ends the process there and then. It
// returns when none is pending, and on Windows, where the program ends with
// InterruptedExitCode() the way it always ends (its main's return, or its
// shell's Stop): a program has one place that ends it at once.
void RaisePendingInterruption() noexcept;

// STATUS_CONTROL_C_EXIT on Windows, 128 plus the pending signal's number on
// Linux; 1 when none is pending.
int InterruptedExitCode() noexcept;

}  // namespace acq
