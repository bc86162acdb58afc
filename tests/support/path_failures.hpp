// SPDX-License-Identifier: MIT
#pragma once
// Output files that cannot be created, alike on every platform, for every
// layer that meets them: the transfer in this process, the headless runner,
// the Windows runner; each adds what it shows (the window, the exit status,
// the line ends). A path is relative to a scratch folder that holds an empty
// folder, kEmptyFolder.

#include <string>
#include <vector>

namespace acq::test {

inline constexpr const char* kEmptyFolder = "folder";

struct PathFailureRow {
  std::string name;
  std::string path;     // with "/" between its parts
  std::string message;  // the input/output error's
};

inline std::vector<PathFailureRow> PathFailureRows() {
  return {{"MissingFolder", "missing/out.txt", "Nom de fichier incorrect"},
          {"PathIsAFolder", kEmptyFolder, "Accès au fichier refusé"}};
}

}  // namespace acq::test
