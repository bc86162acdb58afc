// SPDX-License-Identifier: MIT
#pragma once
// Loading a shared library by name: the platform's calls behind one face.

#include <string>

namespace acq {

// Loads `file` by its bare name; nullptr on failure, with `error` set to the
// text the failure box shows after "LoadLibrary FAILED!  " (Windows: the
// decimal last-error code; Linux: the loader's message).
void* LoadLibraryByName(const char* file, std::string& error);
void* LookUpSymbol(void* library, const char* name) noexcept;
void FreeLibraryHandle(void* library) noexcept;
// Lets go of one reference to the library loaded under `file`, if it is
// loaded, without needing its handle.
void ReleaseLoadedLibrary(const char* file) noexcept;

}  // namespace acq
