#include "plot/preview_setting.hpp"

#include "gpib/bus_setting.hpp"

namespace acq::plot {

bool PreviewFollowsTransfers() {
  return SettingsFileLine(SettingsFilePath(), "apercu") != "non";
}

}  // namespace acq::plot
