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

}  // namespace acq::test
