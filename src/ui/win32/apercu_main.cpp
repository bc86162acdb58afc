// SPDX-License-Identifier: MIT
// acq3091-apercu.exe: the picture of acquisition files, in a window, or as
// SVG without one (--svg IMAGE.svg FICHIER).

#include <windows.h>

#include <shellapi.h>

#include <filesystem>
#include <string>
#include <vector>

#include "common/wide_text.hpp"
#include "output/decimal_separator.hpp"
#include "plot/svg_command.hpp"
#include "preview_window.hpp"

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int show) {
  // The command line in UTF-16: each file name as it was typed, and its
  // text in the ANSI code page, as the program's texts are, for the options.
  int argc = 0;
  wchar_t** wide_argv = CommandLineToArgvW(GetCommandLineW(), &argc);
  std::vector<std::string> texts;
  std::vector<std::filesystem::path> paths;
  for (int i = 0; wide_argv != nullptr && i < argc; ++i) {
    texts.push_back(acq::CodePageFromWide(wide_argv[i], CP_ACP));
    paths.emplace_back(wide_argv[i]);
  }
  LocalFree(wide_argv);
  std::vector<char*> argv;
  for (std::string& text : texts) argv.push_back(text.data());
  argv.push_back(nullptr);
  argc = static_cast<int>(texts.size());

  if (acq::plot::AsksForSvg(argc, argv.data())) {
    return acq::plot::RunSvgCommand(argc, argv.data(), paths);
  }
  acq::ReadDecimalSeparator();
  acq::win32::PreviewWindow window(instance, true);
  window.Show(show);
  // Each file replaces the one before: the last one named shows.
  for (std::size_t i = 1; i < paths.size(); ++i) window.OpenFile(paths[i]);
  MSG message;
  while (GetMessageW(&message, nullptr, 0, 0) > 0) {
    TranslateMessage(&message);
    DispatchMessageW(&message);
  }
  return 0;
}
