// SPDX-License-Identifier: MIT
#include "runner/svg_option.hpp"

#include <algorithm>
#include <cstdio>
#include <string_view>

#include "plot/svg_command.hpp"

namespace acq {

bool TakeSvgOption(int& argc, char** argv, std::optional<std::string>& svg) {
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    if (arg == "--") break;
    if (arg == "--separator" || arg == "--special" || arg == "--bus") {
      ++i;
    } else if (arg == "--svg") {
      if (i + 1 >= argc) return false;
      svg = argv[i + 1];
      std::copy(argv + i + 2, argv + argc + 1, argv + i);  // argv[argc] is the null pointer
      argc -= 2;
      --i;
    }
  }
  return true;
}

int WriteTransferPicture(const std::string& data_file, const std::string& svg) {
  // A file the picture cannot show is still a completed transfer: its
  // picture says why.
  const std::string failure = plot::WritePictureOf(data_file, svg).write_failure;
  if (failure.empty()) return 0;
  std::fprintf(stderr, "acq3091-transfer : %s\n", failure.c_str());
  return 1;
}

}  // namespace acq
