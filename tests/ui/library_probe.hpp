// SPDX-License-Identifier: MIT
#pragma once
// Whether the driver library is mapped in this process now.

#include <dlfcn.h>

#include "gpib/gpib_driver.hpp"

namespace acq::test {

inline bool LibraryMapped() {
  void* handle = dlopen(acq::kGpibLibraryFile, RTLD_NOW | RTLD_NOLOAD);
  if (handle == nullptr) {
    return false;
  }
  dlclose(handle);
  return true;
}

// Lets go of every reference this process holds to the driver library, as
// if no transfer had run yet.
inline void ReleaseEveryReference() {
  while (void* handle = dlopen(acq::kGpibLibraryFile, RTLD_NOW | RTLD_NOLOAD)) {
    dlclose(handle);
    dlclose(handle);
  }
}

}  // namespace acq::test
