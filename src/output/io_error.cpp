// SPDX-License-Identifier: MIT
#include "output/io_error.hpp"

#include <cerrno>

#include "common/errors.hpp"

namespace acq {

namespace {

// Codes of the message table that a platform error can map onto.
constexpr int kBadFileName = 3;
constexpr int kTooManyFiles = 4;
constexpr int kAccessDenied = 5;
constexpr int kDiskFull = 101;
// Windows' ERROR_SHARING_VIOLATION, which has no text of its own.
constexpr int kFileInUse = 32;

}  // namespace

std::string InOutErrorMessage(int code) {
  switch (code) {
    case 2:
      return "Fichier introuvable";
    case 3:
      return "Nom de fichier incorrect";
    case 4:
      return "Trop de fichiers ouverts";
    case 5:
      return "Accès au fichier refusé";
    case 100:
      return "Lecture au delà de la fin de fichier";
    case 101:
      return "Disque plein";
    case 106:
      return "Saisie numérique incorrecte";
    default:
      return "Erreur E/S " + std::to_string(code);
  }
}

#if defined(_WIN32)

// Windows error codes are the table's codes as they stand.
int InOutErrorCode(int platform_error, bool /*creating*/) noexcept { return platform_error; }

#else

// errno values onto the table; 0 for an errno the table has no text for.
int InOutErrorCode(int platform_error, bool creating) noexcept {
  switch (platform_error) {
    case ENOSPC:
      return kDiskFull;
    case EACCES:
    case EPERM:
    case EROFS:
    case EISDIR:
      return kAccessDenied;
    case ENOENT:
    case ENOTDIR:
      return creating ? kBadFileName : 0;
    case EMFILE:
      return kTooManyFiles;
    default:
      return 0;
  }
}

#endif

[[noreturn]] void RaiseInOutError(int platform_error, bool creating) {
  const int code = InOutErrorCode(platform_error, creating);
  if (code == 0) {
    // No text of its own: the number shown is the system's.
    throw FileError(platform_error, "Erreur E/S " + std::to_string(platform_error));
  }
  throw FileError(code, InOutErrorMessage(code));
}

[[noreturn]] void RaiseFileInUse() { throw FileError(kFileInUse, InOutErrorMessage(kFileInUse)); }

}  // namespace acq
