// SPDX-License-Identifier: MIT
#pragma once
// The driver binding's failures, one row each, for every layer that meets
// them: the transfer in this process, which stops the program with exit code
// 0; the headless runner, which ends with exit status 1; on Linux and on
// Windows, whose box gives the system's error code.

#include <string>
#include <vector>

#include "gpib/gpib_driver.hpp"

namespace acq::test {

struct BindingFailureRow {
  std::string name;
  std::string driver_folder;     // the build's folder the loader may search; "" for none
  std::string box;               // the error box's text
  std::vector<std::string> log;  // the calls the simulator saw
};

inline std::vector<BindingFailureRow> BindingFailureRows() {
  return {
#if defined(_WIN32)
      {"LibraryMissing", "", "LoadLibrary FAILED!  126", {}},  // ERROR_MOD_NOT_FOUND
#else
      {"LibraryMissing", "",
       std::string("LoadLibrary FAILED!  ") + kGpibLibraryFile +
           ": cannot open shared object file: No such file or directory",
       {}},
#endif
      // A library without ibwait, which the program never calls: loaded,
      // then released, and nothing went to the bus.
      {"SymbolMissing", "sim-noibwait", "GetProcAddress FAILED!", {"unload"}},
  };
}

}  // namespace acq::test
