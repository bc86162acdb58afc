// SPDX-License-Identifier: MIT
#include "common/interruption.hpp"

#include <atomic>
#include <cstdio>

#include "common/errors.hpp"

#if defined(_WIN32)
#include <windows.h>
#else
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#endif

namespace acq {
namespace {

// What is pending: the signal's number on Linux, any non-zero value on
// Windows; 0 while nothing is. The handlers touch nothing but this and the
// wake-up (a pipe's write end, an event), both ready before they run.
std::atomic<int> g_pending{0};
static_assert(std::atomic<int>::is_always_lock_free, "a signal handler may only use a lock-free flag");

#if defined(_WIN32)

HANDLE g_event = nullptr;

BOOL WINAPI OnConsoleControl(DWORD type) {
  int none = 0;
  if (!g_pending.compare_exchange_strong(none, static_cast<int>(type) + 1)) {
    // A second request: the system's own handler ends the process now.
    return FALSE;
  }
  SetEvent(g_event);
  if (type == CTRL_CLOSE_EVENT || type == CTRL_LOGOFF_EVENT || type == CTRL_SHUTDOWN_EVENT) {
    // The system ends the process as soon as this returns: keep it waiting
    // while the transfer releases what it holds and the program ends itself
    // (the system gives up waiting after a few seconds).
    Sleep(INFINITE);
  }
  return TRUE;
}

#else

constexpr int kInterruptionSignals[] = {SIGINT, SIGTERM, SIGHUP};

int g_wake_read = -1;
int g_wake_write = -1;

void RestoreDefaultAction(int signal) noexcept {
  struct sigaction action {};
  action.sa_handler = SIG_DFL;
  sigemptyset(&action.sa_mask);
  sigaction(signal, &action, nullptr);
}

// Async-signal-safe: an atomic exchange, write, sigaction and raise only.
extern "C" void OnInterruptionSignal(int signal) {
  const int saved_errno = errno;
  int none = 0;
  if (g_pending.compare_exchange_strong(none, signal)) {
    const char byte = 1;
    // Non-blocking: a pipe already full has woken its watcher anyway.
    [[maybe_unused]] const ssize_t ignored = write(g_wake_write, &byte, 1);
  } else {
    // A second request: the signal's default action, which ends the
    // process as soon as this handler returns and unblocks it.
    RestoreDefaultAction(signal);
    raise(signal);
  }
  errno = saved_errno;
}

#endif

}  // namespace

#if defined(_WIN32)

void InstallInterruptionHandlers() {
  if (g_event == nullptr) {
    g_event = CreateEventA(nullptr, TRUE, FALSE, nullptr);
  }
  // Registered once: the system would call a second registration twice.
  static const bool registered = SetConsoleCtrlHandler(OnConsoleControl, TRUE) != 0;
  (void)registered;
}

void* InterruptionEvent() noexcept { return g_event; }

void ClearInterruption() noexcept {
  if (g_event != nullptr) {
    ResetEvent(g_event);
  }
  g_pending.store(0);
}

void RaisePendingInterruption() noexcept { std::fflush(nullptr); }

int InterruptedExitCode() noexcept {
  return g_pending.load() != 0 ? static_cast<int>(STATUS_CONTROL_C_EXIT) : 1;
}

#else

void InstallInterruptionHandlers() {
  int ends[2];
  if (g_wake_read < 0 && pipe2(ends, O_CLOEXEC | O_NONBLOCK) == 0) {
    g_wake_read = ends[0];
    g_wake_write = ends[1];
  }

  struct sigaction action {};
  action.sa_handler = OnInterruptionSignal;
  // Interrupted system calls go on: the transfer notices the request
  // between two calls. The handler runs with all three signals held.
  action.sa_flags = SA_RESTART;
  sigemptyset(&action.sa_mask);
  for (const int signal : kInterruptionSignals) {
    sigaddset(&action.sa_mask, signal);
  }
  for (const int signal : kInterruptionSignals) {
    struct sigaction previous {};
    if (sigaction(signal, nullptr, &previous) == 0 && previous.sa_handler == SIG_IGN &&
        (previous.sa_flags & SA_SIGINFO) == 0) {
      continue;
    }
    sigaction(signal, &action, nullptr);
  }
}

int InterruptionDescriptor() noexcept { return g_wake_read; }

void ClearInterruption() noexcept {
  if (g_wake_read >= 0) {
    char bytes[16];
    while (read(g_wake_read, bytes, sizeof bytes) > 0) {
    }
  }
  g_pending.store(0);
}

void RaisePendingInterruption() noexcept {
  std::fflush(nullptr);
  const int signal = g_pending.load();
  if (signal != 0) {
    RestoreDefaultAction(signal);
    sigset_t only;
    sigemptyset(&only);
    sigaddset(&only, signal);
    sigprocmask(SIG_UNBLOCK, &only, nullptr);
    raise(signal);  // the default action ends the process
  }
}

int InterruptedExitCode() noexcept {
  const int signal = g_pending.load();
  return signal != 0 ? 128 + signal : 1;
}

#endif

bool InterruptionPending() noexcept { return g_pending.load() != 0; }

void ThrowIfInterrupted() {
  if (InterruptionPending()) {
    throw TransferInterrupted();
  }
}

}  // namespace acq
