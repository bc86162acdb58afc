// SPDX-License-Identifier: MIT
#include "runner/svg_option.hpp"

#include <algorithm>
#include <string>
#include <string_view>

#include "common/console_output.hpp"
#include "plot/svg_command.hpp"

namespace acq {

bool TakeSvgOption(int& argc, char** argv, const char*& svg) {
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

int WriteTransferPicture(const std::filesystem::path& data_file, const std::filesystem::path& svg) {
  // A file the picture cannot show is still a completed transfer: its
  // picture says why.
  const std::string failure = plot::WritePictureOf(data_file, svg).write_failure;
  if (failure.empty()) return 0;
  WriteMessage(StandardStream::kError, "acq3091-transfer : " + failure + "\n");
  return 1;
}

}  // namespace acq
