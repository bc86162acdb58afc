// The bus setting: its three forms, the settings file's bus= line, and the
// order of the places it is looked up in.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

#include "gpib/bus_setting.hpp"
#include "support/sim_scenario.hpp"

namespace acq {
namespace {

BusChoice Serial(const std::string& device, long baud) {
  return {BusChoice::Kind::kSerial, device, baud, kDefaultTcpPort};
}

BusChoice Tcp(const std::string& host, int port) {
  return {BusChoice::Kind::kTcp, host, kDefaultBaud, port};
}

struct ChoiceRow {
  std::string text;
  std::optional<BusChoice> choice;  // nullopt: malformed
};

class BusSettingText : public ::testing::TestWithParam<ChoiceRow> {};

TEST_P(BusSettingText, ReadsAsExpected) {
  EXPECT_EQ(ParseBusChoice(GetParam().text), GetParam().choice) << GetParam().text;
}

INSTANTIATE_TEST_SUITE_P(
    Table, BusSettingText,
    ::testing::Values(
        ChoiceRow{"driver", BusChoice{}},
        ChoiceRow{"prologix:serial:/dev/ttyUSB0", Serial("/dev/ttyUSB0", 115200)},
        ChoiceRow{"prologix:serial:COM3:9600", Serial("COM3", 9600)},
        ChoiceRow{"prologix:serial:/dev/serial/by-path/pci-0000:00:14.0-usb-0:2:1.0-port0",
                Serial("/dev/serial/by-path/pci-0000:00:14.0-usb-0:2:1.0-port0", 115200)},
        ChoiceRow{"prologix:serial:/dev/ttyACM0:4000000", Serial("/dev/ttyACM0", 4000000)},
        ChoiceRow{"prologix:tcp:192.168.1.20", Tcp("192.168.1.20", 1234)},
        ChoiceRow{"prologix:tcp:gpib.lab:23", Tcp("gpib.lab", 23)},
        ChoiceRow{"prologix:tcp:[fe80::1]:65535", Tcp("fe80::1", 65535)},
        ChoiceRow{"prologix:tcp:[::1]", Tcp("::1", 1234)},
        ChoiceRow{"", std::nullopt},
        ChoiceRow{"Driver", std::nullopt},
        ChoiceRow{"driver ", std::nullopt},
        ChoiceRow{"prologix", std::nullopt},
        ChoiceRow{"prologix:usb:/dev/ttyUSB0", std::nullopt},
        ChoiceRow{"prologix:serial:", std::nullopt},
        ChoiceRow{"prologix:serial::9600", std::nullopt},
        ChoiceRow{"prologix:serial:/dev/ttyUSB0:", std::nullopt},
        ChoiceRow{"prologix:serial:COM3:0", std::nullopt},
        ChoiceRow{"prologix:serial:COM3:4000001", std::nullopt},
        ChoiceRow{"prologix:tcp:", std::nullopt},
        ChoiceRow{"prologix:tcp::1234", std::nullopt},
        ChoiceRow{"prologix:tcp:host:", std::nullopt},
        ChoiceRow{"prologix:tcp:host:0", std::nullopt},
        ChoiceRow{"prologix:tcp:host:65536", std::nullopt},
        ChoiceRow{"prologix:tcp:host:12a", std::nullopt},
        ChoiceRow{"prologix:tcp:::1", std::nullopt},
        ChoiceRow{"prologix:tcp:[::1", std::nullopt},
        ChoiceRow{"prologix:tcp:[::1]1234", std::nullopt}));

TEST(SettingsText, TheLastBusLineCounts) {
  EXPECT_EQ(BusLineOf(""), std::nullopt);
  EXPECT_EQ(BusLineOf("# bus=driver\n; bus=x\n[acq3091]\nother=1\n"), std::nullopt);
  EXPECT_EQ(BusLineOf("bus=prologix:tcp:a"), "prologix:tcp:a");
  EXPECT_EQ(BusLineOf("[acq3091]\r\n  bus = prologix:serial:COM4 \r\n"), "prologix:serial:COM4");
  EXPECT_EQ(BusLineOf("bus=driver\nbus=prologix:tcp:b\n"), "prologix:tcp:b");
  EXPECT_EQ(BusLineOf("bus=\n"), "");
  EXPECT_EQ(BusLineOf("buses=driver\n"), std::nullopt);
}

#if !defined(_WIN32)
// The places, each taken away in turn: option, environment, file, default.
class BusLookup : public ::testing::Test {
 protected:
  void SetUp() override {
    std::filesystem::create_directories(folder_.Path() / "acq3091");
    setenv("XDG_CONFIG_HOME", folder_.Path().c_str(), 1);
  }
  void TearDown() override {
    SetBusOption(std::nullopt);
    unsetenv("ACQ3091_BUS");
    unsetenv("XDG_CONFIG_HOME");
  }
  void WriteSettings(const std::string& text) {
    std::ofstream(folder_.Path() / "acq3091" / "acq3091.conf") << text;
  }
  std::string File() const { return (folder_.Path() / "acq3091" / "acq3091.conf").string(); }

  test::ScratchFolder folder_;
};

TEST_F(BusLookup, OptionThenEnvironmentThenFileThenDriver) {
  EXPECT_EQ(SettingsFilePath().string(), File());
  EXPECT_EQ(FindBusSetting().text, "driver");
  WriteSettings("bus=prologix:tcp:from-file\n");
  EXPECT_EQ(FindBusSetting().text, "prologix:tcp:from-file");
  EXPECT_EQ(FindBusSetting().origin, File());
  setenv("ACQ3091_BUS", "", 1);  // empty: as if not set
  EXPECT_EQ(FindBusSetting().origin, File());
  setenv("ACQ3091_BUS", "prologix:tcp:from-env", 1);
  EXPECT_EQ(FindBusSetting().text, "prologix:tcp:from-env");
  EXPECT_EQ(FindBusSetting().origin, "ACQ3091_BUS");
  SetBusOption("prologix:tcp:from-option");
  EXPECT_EQ(FindBusSetting().text, "prologix:tcp:from-option");
  EXPECT_EQ(FindBusSetting().origin, "--bus");
}

TEST_F(BusLookup, MalformedSettingIsRefusedNamingWhereItIs) {
  WriteSettings("bus=prologix:tcp:\n");
  try {
    ChosenBus();
    ADD_FAILURE() << "a malformed setting was taken";
  } catch (const BadBusSetting& error) {
    EXPECT_EQ(error.Message(), "Réglage du bus incorrect (" + File() + ") : 'prologix:tcp:'");
  }
  // A place that comes first hides it.
  setenv("ACQ3091_BUS", "driver", 1);
  EXPECT_EQ(ChosenBus(), BusChoice{});
}

TEST_F(BusLookup, HomeConfigWhenXdgIsNotAnAbsolutePath) {
  setenv("XDG_CONFIG_HOME", "relative/folder", 1);
  const char* home = std::getenv("HOME");
  ASSERT_NE(home, nullptr);
  EXPECT_EQ(SettingsFilePath().string(), std::string(home) + "/.config/acq3091/acq3091.conf");
}
#endif

}  // namespace
}  // namespace acq
