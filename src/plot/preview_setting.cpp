// SPDX-License-Identifier: MIT
#include "plot/preview_setting.hpp"

#include "common/settings_file.hpp"

namespace acq::plot {

bool PreviewFollowsTransfers() {
  const auto found = FindSetting("apercu");
  return !found || found->value.text != "non";
}

}  // namespace acq::plot
