// SPDX-License-Identifier: MIT
#include "plot/preview_setting.hpp"

#include "acquisition/lab_settings.hpp"

namespace acq::plot {

// Passes the setting on; an Exception becomes false, exceptions of other types go through.
bool PreviewFollowsTransfers() {
  try {
    return ReadLabSettings().preview;
  } catch (const Exception&) {
    return false;
  }
}

}  // namespace acq::plot
