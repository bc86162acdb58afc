// SPDX-License-Identifier: MIT
#include "save_dialog.hpp"

#include <string>
#include <string_view>
#include <vector>

#include "common/wide_text.hpp"
#include "modal_scope.hpp"
#include "screen_placement.hpp"
#include "ui/form/last_save_folder.hpp"
#include "ui/form/save_dialog_settings.hpp"
#include "ui/form/screen_position.hpp"

namespace acq::win32 {
namespace {

// Each entry's label and pattern, each ended by a zero, and a second zero
// ending the list; read in the ANSI code page, as the window's texts are.
std::wstring FilterList() {
  std::string list;
  for (const form::FilterEntry& entry : form::FilterEntries(form::kFilter)) {
    list += entry.label;
    list += '\0';
    list += entry.pattern;
    list += '\0';
  }
  list += '\0';
  return WideFromCodePage(list, CP_ACP);
}

// Places the dialog once it has been built. With the Explorer style the hook
// is the procedure of a child of the dialog.
UINT_PTR CALLBACK PlacingHook(HWND child, UINT message, WPARAM, LPARAM lparam) {
  if (message == WM_NOTIFY && reinterpret_cast<const NMHDR*>(lparam)->code == CDN_INITDONE) {
    PlaceOnScreen(GetParent(child), form::kSaveDialogTopDivisor);
  }
  return 0;
}

}  // namespace

bool SaveDialog::Execute(HWND owner) {
  std::vector<wchar_t> name(kNameCharacters + 2, L'\0');
  file_name.native().copy(name.data(), kNameCharacters);
  const std::wstring filter = FilterList();
  const std::wstring default_ext = WideFromCodePage(form::DialogDefaultExt(form::kDefaultExt), CP_ACP);

  OPENFILENAMEW request{};
  request.lStructSize = sizeof(request);
  request.hwndOwner = owner;
  request.hInstance = GetModuleHandleW(nullptr);
  request.lpstrFilter = filter.c_str();
  request.nFilterIndex = static_cast<DWORD>(filter_index);
  request.lpstrFile = name.data();
  request.nMaxFile = kNameCharacters;
  // With the name field empty, the folder of the last file saved; the
  // system's default folder when there is none or it is gone.
  const std::wstring initial_folder =
      file_name.empty() ? form::LastSaveFolder().wstring() : std::wstring();
  request.lpstrInitialDir = initial_folder.empty() ? nullptr : initial_folder.c_str();
  request.lpstrTitle = nullptr;       // the system's own title
  request.lpstrDefExt = default_ext.c_str();
  request.Flags = kFlags;
  request.lpfnHook = PlacingHook;

  BOOL confirmed;
  {
    ModalScope modal;
    confirmed = system_dialog(&request);
  }
  if (!confirmed) {
    return false;  // cancelled, or the dialog failed
  }
  file_name = std::wstring(name.data());
  filter_index = static_cast<int>(request.nFilterIndex);
  form::RememberSaveFolder(file_name);
  return true;
}

}  // namespace acq::win32
