// SPDX-License-Identifier: MIT
#pragma once
// The main window's save dialog: the system's GetSaveFileNameW with the
// window's stored settings (the filter "fichier texte" for *.txt, ".txt"
// added to a name typed without an extension, no question for an existing
// file), placed across the middle of the screen a third of the way down,
// and opened with the previous full path in its name field, or with an
// empty one in the folder of the last file saved (form/last_save_folder).
// The path is UTF-16, so any name the file system takes comes back as it
// was chosen; the dialog's own texts are the program's, in the ANSI code
// page.

#include <windows.h>

#include <commdlg.h>

#include <filesystem>

namespace acq::win32 {

class SaveDialog {
 public:
  // The flags given to the system: a hook (which places the dialog), the
  // read-only box hidden, the Explorer style.
  static constexpr DWORD kFlags = OFN_ENABLEHOOK | OFN_HIDEREADONLY | OFN_EXPLORER;
  // The name buffer: the longest path the system's UTF-16 calls take
  // (32,767 characters), and two zero characters.
  static constexpr int kNameCharacters = 32767;

  // True with the chosen full path in `file_name` when the user confirms;
  // false, `file_name` unchanged, on a cancel or when the dialog fails.
  bool Execute(HWND owner);

  std::filesystem::path file_name;
  int filter_index = 1;

  // The system's dialog, given the request. A test may put in its place a
  // function that answers as the system's dialog does: the full path chosen
  // in the request's name buffer, within the size the request gives.
  using SystemDialog = BOOL(WINAPI*)(OPENFILENAMEW*);
  SystemDialog system_dialog = &GetSaveFileNameW;
};

}  // namespace acq::win32
