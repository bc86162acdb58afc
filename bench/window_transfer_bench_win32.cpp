// SPDX-License-Identifier: MIT
// The Win32 window's whole transfer against the runner's (window_against_runner.hpp),
// under Wine or on Windows: two channels, converted, tab separator, the
// simulated oscilloscope with no bus latency. Prints the wall and CPU times
// of both and their ratios, over ROUNDS rounds (5 by default):
//   WINEPATH=build-windows-x64/sim cmake/wine-run win64 build-windows-x64/bench/acq3091-window-bench.exe [ROUNDS]

#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "application.hpp"
#include "main_window.hpp"
#include "silent_shell.hpp"
#include "window_against_runner.hpp"

namespace {

void PumpMessages() {
  MSG message;
  while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
    TranslateMessage(&message);
    DispatchMessageA(&message);
  }
}

}  // namespace

int main(int argc, char** argv) {
  const int rounds = argc > 1 ? std::atoi(argv[1]) : 5;
  SilentShell shell;
  acq::SetShell(&shell);
  _putenv_s("ACQ3091_SIM", "");
  acq::win32::PrepareApplication(GetModuleHandleA(nullptr));

  char folder[MAX_PATH];
  GetTempPathA(MAX_PATH, folder);
  acq::HeadlessWindow runner;
  runner.separator_item = 3;  // tab
  runner.two_channels = true;
  runner.file = std::string(folder) + "acq3091-bench-runner.txt";

  acq::win32::MainWindow form;
  form.Show();
  form.SelectItem(3);
  SendMessageA(form.Control(acq::form::Control::kTwoChannelBox), BM_SETCHECK, BST_CHECKED, 0);
  PumpMessages();
  acq::bench::ChosenFile window(form, std::string(folder) + "acq3091-bench-window.txt");

  acq::bench::Times wall;
  acq::bench::Times cpu;
  for (int round = 0; round < rounds; ++round) {
    if (!acq::bench::Round(runner, window, wall, cpu)) {
      std::fprintf(stderr, "transfer failed\n");
      return 1;
    }
    PumpMessages();
  }
  std::printf("rounds %d\n", wall.rounds);
  std::printf("wall: runner %.1f ms, window %.1f ms, ratio %.2f\n", 1e3 * wall.runner / rounds,
              1e3 * wall.window / rounds, wall.Ratio());
  std::printf("cpu:  runner %.1f ms, window %.1f ms, ratio %.2f\n", 1e3 * cpu.runner / rounds,
              1e3 * cpu.window / rounds, cpu.Ratio());
  form.DestroyWithoutClosing();
  DeleteFileA(runner.file.c_str());
  DeleteFileA((std::string(folder) + "acq3091-bench-window.txt").c_str());
  return 0;
}
