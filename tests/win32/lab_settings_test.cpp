// SPDX-License-Identifier: MIT
// The Win32 window starts with a lab's settings file, here the user's
// %APPDATA%\acq3091\acq3091.ini: each case of the shared table, and the
// window's own first state where the file is refused.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "support/lab_settings_cases.hpp"
#include "window_driver.hpp"

namespace acq::test {
namespace {

using form::Control;

class WindowLabSettings : public testing::TestWithParam<LabSettingsCase> {
 protected:
  void SetUp() override {
    const char* old = std::getenv("APPDATA");
    saved_ = old != nullptr ? old : "";
    _putenv_s("APPDATA", roaming_.path().c_str());
    std::filesystem::create_directories(std::filesystem::path(roaming_.path()) / "acq3091");
    std::ofstream(std::filesystem::path(roaming_.path()) / "acq3091" / "acq3091.ini",
                  std::ios::binary)
        << GetParam().file;
  }
  void TearDown() override { _putenv_s("APPDATA", saved_.c_str()); }

  TempFolder roaming_;
  std::string saved_;
};

TEST_P(WindowLabSettings, StartsWithTheFileOptions) {
  const LabSettingsCase& c = GetParam();
  const bool refused = !c.refusal.empty();
  const int item = refused ? 0 : c.item;
  WindowApp app;
  EXPECT_EQ(app.window().SelectedItem(), item);
  for (int i = 0; i < form::kItemCount; ++i) {
    EXPECT_EQ(app.Checked(form::ItemControl(i)), i == item) << i;
  }
  HWND edit = app.Control(Control::kOtherSeparatorEdit);
  EXPECT_EQ(TextOf(edit), refused ? std::string() : c.special);
  EXPECT_EQ(IsWindowEnabled(edit) != FALSE, item == form::kOtherItemIndex);
  EXPECT_EQ(app.Checked(Control::kRawBox), !refused && c.raw);
  EXPECT_EQ(app.Checked(Control::kTwoChannelBox), !refused && c.two_channels);
  // The focus stays where the window puts it.
  EXPECT_EQ(app.Focus(), Control::kTransferButton);
}

INSTANTIATE_TEST_SUITE_P(Cases, WindowLabSettings, testing::ValuesIn(LabSettingsCases()),
                         [](const auto& info) { return info.param.name; });

LabSettingsCase CaseNamed(const std::string& name) {
  for (const LabSettingsCase& c : LabSettingsCases()) {
    if (c.name == name) return c;
  }
  return {};
}

// A refused file: one box at "&Transfert", naming the file's name and line;
// an existing file keeps its bytes and the bus is not touched.
class WindowRefusedSettings : public WindowLabSettings {};

TEST_P(WindowRefusedSettings, OneBoxAtTheTransferAndNothingTouched) {
  const LabSettingsCase& c = GetParam();
  TempFolder folder;
  const std::string log = folder.File("sim.log");
  _putenv_s("ACQ3091_SIM", ("log=" + log).c_str());
  const std::string kept = folder.File("garde.txt");
  std::ofstream(kept, std::ios::binary) << "ancien";
  WindowApp app;
  DialogScript script;
  script.ThenSave(kept).ThenBox();
  app.Click(Control::kTransferButton);
  ASSERT_TRUE(app.PumpUntil([&] { return script.Finished(); }, 60000));
  app.PumpFor(30);
  _putenv_s("ACQ3091_SIM", "");
  ASSERT_EQ(script.boxes.size(), 1u);
  EXPECT_EQ(script.boxes[0].caption, "Nicolet 3091");
  EXPECT_EQ(script.boxes[0].text,
            RefusalAt(c, "acq3091.ini, ligne " + std::to_string(c.line)) + ".");
  EXPECT_TRUE(script.unexpected.empty());
  std::ifstream in(kept, std::ios::binary);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "ancien");
  EXPECT_FALSE(std::filesystem::exists(log)) << "the bus must stay untouched";
}

INSTANTIATE_TEST_SUITE_P(Cases, WindowRefusedSettings,
                         testing::Values(CaseNamed("AddressTooHigh"), CaseNamed("UnknownKeyUtf16")),
                         [](const auto& info) { return info.param.name; });

}  // namespace
}  // namespace acq::test
