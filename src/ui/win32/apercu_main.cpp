// SPDX-License-Identifier: MIT
// acq3091-apercu.exe: the picture of acquisition files, in a window, or as
// SVG without one (--svg IMAGE.svg FICHIER).

#include <windows.h>

#include <cstdlib>

#include "output/decimal_separator.hpp"
#include "plot/svg_command.hpp"
#include "preview_window.hpp"

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int show) {
  if (acq::plot::AsksForSvg(__argc, __argv)) {
    return acq::plot::RunSvgCommand(__argc, __argv);
  }
  acq::ReadDecimalSeparator();
  acq::win32::PreviewWindow window(instance, true);
  window.Show(show);
  // Each file replaces the one before: the last one named shows.
  for (int i = 1; i < __argc; ++i) window.OpenFile(__argv[i]);
  MSG message;
  while (GetMessageA(&message, nullptr, 0, 0) > 0) {
    TranslateMessage(&message);
    DispatchMessageA(&message);
  }
  return 0;
}
