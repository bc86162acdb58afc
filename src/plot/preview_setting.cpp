#include "plot/preview_setting.hpp"

#include "common/settings_file.hpp"

namespace acq::plot {

bool PreviewFollowsTransfers() {
  const auto value = ReadSettingsFile(SettingsFilePath()).Value("apercu");
  return !value || value->text != "non";
}

}  // namespace acq::plot
