// SPDX-License-Identifier: MIT
#include "gpib/dynamic_library.hpp"

#include <string>

#if defined(_WIN32)
#include <windows.h>

#include "common/program_folder.hpp"
#else
#include <dlfcn.h>
#endif

namespace acq {

#if defined(_WIN32)

void* LoadLibraryByName(const char* file, std::string& error) {
  // The save dialog moves the current folder to wherever the user keeps
  // data: take it out of the search so a library planted there never loads.
  // The application folder, the system folders and PATH still apply.
  // A DLL folder set by SetDllDirectoryW takes the current folder's place in
  // the search; naming the program's own folder, which is searched first
  // anyway, adds nothing else. An empty name does the same on Windows, but
  // Wine takes it for no setting and keeps the current folder: it is only
  // the fallback when the program's folder is unknown.
  const std::wstring folder = ProgramFolder();
  SetDllDirectoryW(folder.c_str());
  // The driver's file names are ASCII: each byte is its character.
  const std::wstring name(file, file + std::char_traits<char>::length(file));
  HMODULE module = LoadLibraryW(name.c_str());
  const DWORD code = GetLastError();
  if (module == nullptr) {
    error = std::to_string(code);
  }
  return reinterpret_cast<void*>(module);
}

void* LookUpSymbol(void* library, const char* name) noexcept {
  return reinterpret_cast<void*>(GetProcAddress(static_cast<HMODULE>(library), name));
}

void FreeLibraryHandle(void* library) noexcept { FreeLibrary(static_cast<HMODULE>(library)); }

void ReleaseLoadedLibrary(const char* file) noexcept {
  // The module already loaded, without a reference of its own.
  if (HMODULE module = GetModuleHandleA(file)) {
    FreeLibrary(module);
  }
}

#else

void* LoadLibraryByName(const char* file, std::string& error) {
  // A bare name: the loader's own search (LD_LIBRARY_PATH, the cache, the
  // system folders), never the current folder.
  void* library = dlopen(file, RTLD_NOW | RTLD_LOCAL);
  if (library == nullptr) {
    const char* message = dlerror();
    error = message != nullptr ? message : "";
  }
  return library;
}

void* LookUpSymbol(void* library, const char* name) noexcept { return dlsym(library, name); }

void FreeLibraryHandle(void* library) noexcept { dlclose(library); }

void ReleaseLoadedLibrary(const char* file) noexcept {
  // Finding the loaded library adds a reference: two closes let go of one.
  if (void* library = dlopen(file, RTLD_NOW | RTLD_NOLOAD)) {
    dlclose(library);
    dlclose(library);
  }
}

#endif

}  // namespace acq
