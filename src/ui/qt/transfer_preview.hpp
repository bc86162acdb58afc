// SPDX-License-Identifier: MIT
#pragma once
// The preview that follows the main window's transfers: after each
// completed transfer, the picture of its file in a window of its own,
// shown without taking the focus and reused from one transfer to the next.

#include <QString>

class QWidget;

namespace acq {

class PreviewWindow;

// Shows `file` in the preview once the event loop is back, so that nothing
// of the transfer waits for it; nothing when the settings turn it off.
void ShowTransferPreview(QWidget& main_window, const QString& file);

// The preview window once one was opened, else null.
PreviewWindow* TransferPreviewWindow();

}  // namespace acq
