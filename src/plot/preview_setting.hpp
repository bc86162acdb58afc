// SPDX-License-Identifier: MIT
#pragma once
// Whether the preview follows the main window's transfers: the settings
// file's line apercu=non turns it off; it is on otherwise. A settings file
// that the program refuses shows none (the transfer has said why).

namespace acq::plot {

bool PreviewFollowsTransfers();

}  // namespace acq::plot
