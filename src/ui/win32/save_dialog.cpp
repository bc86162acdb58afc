#include "save_dialog.hpp"

#include <commdlg.h>

#include <array>
#include <filesystem>
#include <string_view>

#include "modal_scope.hpp"
#include "screen_placement.hpp"
#include "ui/form/last_save_folder.hpp"
#include "ui/form/save_dialog_settings.hpp"
#include "ui/form/screen_position.hpp"

namespace acq::win32 {
namespace {

// Each entry's label and pattern, each ended by a zero, and a second zero
// ending the list.
std::string FilterList() {
  std::string list;
  for (const form::FilterEntry& entry : form::FilterEntries(form::kFilter)) {
    list += entry.label;
    list += '\0';
    list += entry.pattern;
    list += '\0';
  }
  list += '\0';
  return list;
}

// Places the dialog once it has been built. With the Explorer style the hook
// is the procedure of a child of the dialog.
UINT_PTR CALLBACK PlacingHook(HWND child, UINT message, WPARAM, LPARAM lparam) {
  if (message == WM_NOTIFY && reinterpret_cast<const NMHDR*>(lparam)->code == CDN_INITDONE) {
    PlaceOnScreen(GetParent(child), form::kSaveDialogTopDivisor);
  }
  return 0;
}

// A folder in the ANSI code page; empty when it holds what the code page
// cannot.
std::string AnsiFolder(const std::filesystem::path& folder) {
  const std::wstring wide = folder.wstring();
  if (wide.empty()) {
    return {};
  }
  BOOL lossy = FALSE;
  const int size = WideCharToMultiByte(CP_ACP, WC_NO_BEST_FIT_CHARS, wide.data(),
                                       static_cast<int>(wide.size()), nullptr, 0, nullptr, &lossy);
  std::string text(static_cast<std::size_t>(size), '\0');
  WideCharToMultiByte(CP_ACP, WC_NO_BEST_FIT_CHARS, wide.data(), static_cast<int>(wide.size()),
                      text.data(), size, nullptr, &lossy);
  return lossy ? std::string() : text;
}

std::filesystem::path WidePath(const std::string& ansi) {
  std::wstring wide(ansi.size(), L'\0');
  wide.resize(static_cast<std::size_t>(MultiByteToWideChar(
      CP_ACP, 0, ansi.data(), static_cast<int>(ansi.size()), wide.data(),
      static_cast<int>(wide.size()))));
  return wide;
}

}  // namespace

bool SaveDialog::Execute(HWND owner) {
  std::array<char, kNameCharacters + 2> name{};
  file_name.copy(name.data(), kNameCharacters);
  const std::string filter = FilterList();
  const std::string default_ext(form::DialogDefaultExt(form::kDefaultExt));

  OPENFILENAMEA request{};
  request.lStructSize = sizeof(request);
  request.hwndOwner = owner;
  request.hInstance = GetModuleHandleA(nullptr);
  request.lpstrFilter = filter.c_str();
  request.nFilterIndex = static_cast<DWORD>(filter_index);
  request.lpstrFile = name.data();
  request.nMaxFile = kNameCharacters;
  // With the name field empty, the folder of the last file saved; the
  // system's default folder when there is none or it is gone.
  const std::string initial_folder =
      file_name.empty() ? AnsiFolder(form::LastSaveFolder()) : std::string();
  request.lpstrInitialDir = initial_folder.empty() ? nullptr : initial_folder.c_str();
  request.lpstrTitle = nullptr;       // the system's own title
  request.lpstrDefExt = default_ext.c_str();
  request.Flags = kFlags;
  request.lpfnHook = PlacingHook;

  BOOL confirmed;
  {
    ModalScope modal;
    confirmed = GetSaveFileNameA(&request);
  }
  if (!confirmed) {
    return false;  // cancelled, or the dialog failed
  }
  file_name = name.data();
  filter_index = static_cast<int>(request.nFilterIndex);
  form::RememberSaveFolder(WidePath(file_name));
  return true;
}

}  // namespace acq::win32
