// SPDX-License-Identifier: MIT
#pragma once
// The preview that follows the main window's transfers: after each
// completed transfer, the picture of its file in a window of its own, shown
// without taking the focus (SW_SHOWNOACTIVATE) and reused from one transfer
// to the next.

#include <windows.h>

#include <filesystem>

namespace acq::win32 {

class PreviewWindow;

// Shows `file` in the preview once the message loop is back (a thread
// timer), so that nothing of the transfer waits for it; nothing when the
// settings turn it off.
void ShowTransferPreview(HWND main_window, const std::filesystem::path& file);

// The preview window once one was made, else null.
PreviewWindow* TransferPreviewWindow();

}  // namespace acq::win32
