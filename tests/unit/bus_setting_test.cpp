// SPDX-License-Identifier: MIT
// The bus setting: its three forms, and the order of the places it is
// looked up in, the settings file's bus= line last.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "common/settings_file.hpp"
#include "gpib/bus_setting.hpp"
#include "support/sim_scenario.hpp"

namespace acq {
namespace {

// Checks how a bus setting is parsed and which of several places supplies it. ParseBusChoice is
// run over a table of texts, with nullopt for those it must refuse. The lookup tests change
// environment variables and write a settings file, then call FindBusSetting, which returns the
// text found and its origin, or ChosenBus, which also parses it and throws BadBusSetting. These
// variables belong to the whole process, so each test has to put them back or clear them for the
// next.
BusChoice Serial(const std::string& device, long baud) {
  return {BusChoice::Kind::kSerial, device, baud, kDefaultTcpPort, ""};
}

// The baud rate stays at its default, because a whole BusChoice is compared, including the fields
// its kind does not use.
BusChoice Tcp(const std::string& host, int port) {
  return {BusChoice::Kind::kTcp, host, kDefaultBaud, port, ""};
}

// An empty device stands for a setting that names just the host, such as "vxi11:[::1]".
BusChoice Gateway(const std::string& host, const std::string& device = "") {
  return {BusChoice::Kind::kVxi11, host, kDefaultBaud, kDefaultTcpPort, device};
}

struct ChoiceRow {
  std::string text;
  std::optional<BusChoice> choice;  // nullopt: malformed
};

class BusSettingText : public ::testing::TestWithParam<ChoiceRow> {};

TEST_P(BusSettingText, ReadsAsExpected) {
  // Compares optionals, so one check covers both outcomes: a malformed text must give nullopt, and
  // a good one the expected choice.
  EXPECT_EQ(ParseBusChoice(GetParam().text), GetParam().choice) << GetParam().text;
}

// Limits are tested on both sides: baud rates run from 1 to 4000000 and ports from 1 to 65535.
// Left out, they become 115200 and 1234. What follows a serial device's colon must be a baud rate,
// so a by-path name without one is refused: its tail "1.0-port0" is no number. Brackets around an
// IPv6 address are removed from the host, and what follows them must start with a colon. Keywords
// are case-sensitive, and a blank, tab or carriage return spoils the setting, while ";" may be
// part of a device name.
INSTANTIATE_TEST_SUITE_P(
    Table, BusSettingText,
    ::testing::Values(
        ChoiceRow{"driver", BusChoice{}},
        ChoiceRow{"prologix:serial:/dev/ttyUSB0", Serial("/dev/ttyUSB0", 115200)},
        ChoiceRow{"prologix:serial:COM3:9600", Serial("COM3", 9600)},
        // A device whose name holds colons is given with its baud rate.
        ChoiceRow{"prologix:serial:/dev/serial/by-path/pci-0000:00:14.0-usb-0:2:1.0-port0:115200",
                Serial("/dev/serial/by-path/pci-0000:00:14.0-usb-0:2:1.0-port0", 115200)},
        ChoiceRow{"prologix:serial:/dev/serial/by-path/pci-0000:00:14.0-usb-0:2:1.0-port0",
                std::nullopt},
        ChoiceRow{"prologix:serial:/dev/ttyACM0:4000000", Serial("/dev/ttyACM0", 4000000)},
        ChoiceRow{"prologix:serial:COM3:1", Serial("COM3", 1)},
        ChoiceRow{"prologix:serial:/dev/données", Serial("/dev/données", 115200)},
        ChoiceRow{"prologix:tcp:192.168.1.20", Tcp("192.168.1.20", 1234)},
        ChoiceRow{"prologix:tcp:gpib.lab:23", Tcp("gpib.lab", 23)},
        ChoiceRow{"prologix:tcp:[fe80::1]:65535", Tcp("fe80::1", 65535)},
        ChoiceRow{"prologix:tcp:[::1]", Tcp("::1", 1234)},
        ChoiceRow{"vxi11:192.168.1.60", Gateway("192.168.1.60")},
        ChoiceRow{"vxi11:gpib.lab:gpib0,14", Gateway("gpib.lab", "gpib0,14")},
        ChoiceRow{"vxi11:[fe80::5]:hpib,7", Gateway("fe80::5", "hpib,7")},
        ChoiceRow{"vxi11:[::1]", Gateway("::1")},
        ChoiceRow{"vxi11:e5810:gpib0,14,2", Gateway("e5810", "gpib0,14,2")},
        ChoiceRow{"vxi11:", std::nullopt},
        ChoiceRow{"vxi11:host:", std::nullopt},
        ChoiceRow{"vxi11::gpib0,14", std::nullopt},
        ChoiceRow{"vxi11:[fe80::5", std::nullopt},
        ChoiceRow{"vxi11:[fe80::5]gpib0,14", std::nullopt},
        ChoiceRow{"vxi11:[]:gpib0,14", std::nullopt},
        // An IPv6 address goes in brackets: without them it is no host and device.
        ChoiceRow{"vxi11:fe80::5", std::nullopt},
        ChoiceRow{"vxi11:host:gpib0,14 # bench", std::nullopt},
        ChoiceRow{"vxi11:host:gpib0,\t14", std::nullopt},
        ChoiceRow{"vxi11:host:gpib0,14\r", std::nullopt},
        ChoiceRow{"VXI11:host", std::nullopt},
        ChoiceRow{"vxi11", std::nullopt},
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
        // Nothing may follow the baud rate, nor take its place.
        ChoiceRow{"prologix:serial:/dev/ttyUSB0:abc", std::nullopt},
        ChoiceRow{"prologix:serial:/dev/ttyUSB0:115200:8N1", std::nullopt},
        ChoiceRow{"prologix:serial:/dev/ttyUSB0:115200 ", std::nullopt},
        ChoiceRow{"prologix:serial:/dev/ttyUSB0:+9600", std::nullopt},
        ChoiceRow{"prologix:serial:/dev/ttyUSB0:9600.0", std::nullopt},
        ChoiceRow{"prologix:serial:/dev/ttyUSB0:0x2580", std::nullopt},
        ChoiceRow{"prologix:serial:/dev/ttyUSB0:99999999999999999999", std::nullopt},
        // A comment after the setting is part of it: a device holds no blank.
        ChoiceRow{"prologix:serial:/dev/ttyUSB0 # bench", std::nullopt},
        ChoiceRow{"prologix:serial:/dev/ttyUSB0;bench", Serial("/dev/ttyUSB0;bench", 115200)},
        ChoiceRow{"prologix:serial:/dev/tty\tUSB0", std::nullopt},
        ChoiceRow{"prologix:serial:/dev/ttyUSB0\r", std::nullopt},
        ChoiceRow{"prologix:tcp:", std::nullopt},
        ChoiceRow{"prologix:tcp::1234", std::nullopt},
        ChoiceRow{"prologix:tcp:host:", std::nullopt},
        ChoiceRow{"prologix:tcp:host:0", std::nullopt},
        ChoiceRow{"prologix:tcp:host:65536", std::nullopt},
        ChoiceRow{"prologix:tcp:host:12a", std::nullopt},
        ChoiceRow{"prologix:tcp:host:1234:5", std::nullopt},
        ChoiceRow{"prologix:tcp:host:1234 # lab", std::nullopt},
        ChoiceRow{"prologix:tcp:my host", std::nullopt},
        ChoiceRow{"prologix:tcp:[]:1234", std::nullopt},
        ChoiceRow{"prologix:tcp:[::1]:", std::nullopt},
        ChoiceRow{"prologix:tcp:host:1", Tcp("host", 1)},
        ChoiceRow{"prologix:tcp:::1", std::nullopt},
        ChoiceRow{"prologix:tcp:[::1", std::nullopt},
        ChoiceRow{"prologix:tcp:[::1]1234", std::nullopt}));

#if !defined(_WIN32)
// The places, each taken away in turn: option, environment, file, default.
class BusLookup : public ::testing::Test {
 protected:
  // Creates the folder but no settings file, so a test starts from the default until it calls
  // WriteSettings. The scratch folder takes the place of the user's own configuration.
  void SetUp() override {
    std::filesystem::create_directories(folder_.Path() / "acq3091");
    setenv("XDG_CONFIG_HOME", folder_.Path().c_str(), 1);
  }
  // GoogleTest runs this even after a failed ASSERT, so a bus or folder set by one test does not
  // reach the next.
  void TearDown() override {
    unsetenv("ACQ3091_BUS");
    unsetenv("XDG_CONFIG_HOME");
  }
  // Replaces the former contents. Binary mode keeps CR LF and UTF-16 bytes as given, and the
  // temporary stream is closed at the end of the statement, before any lookup reads the file.
  void WriteSettings(const std::string& text) {
    std::ofstream(folder_.Path() / "acq3091" / "acq3091.conf", std::ios::binary) << text;
  }
  std::string File() const { return (folder_.Path() / "acq3091" / "acq3091.conf").string(); }
  // The message that refuses the setting in force; "" when it is taken.
  static std::string Refusal() {
    // Only BadBusSetting is turned into text; another exception would escape and fail the test.
    try {
      ChosenBus();
    } catch (const BadBusSetting& error) {
      return error.Message();
    }
    return "";
  }

  test::ScratchFolder folder_;
};

TEST_F(BusLookup, OptionThenEnvironmentThenFileThenDriver) {
  // The path is listed although the file does not exist yet; a missing file just leads on to
  // "driver".
  EXPECT_EQ(SettingsFilePaths(), std::vector<std::filesystem::path>{File()});
  EXPECT_EQ(FindBusSetting().text, "driver");
  WriteSettings("bus=prologix:tcp:from-file\n");
  // The file is read at each lookup: the previous call found none, and this one sees the new line.
  EXPECT_EQ(FindBusSetting().text, "prologix:tcp:from-file");
  EXPECT_EQ(FindBusSetting().origin, File() + ", ligne 1");
  setenv("ACQ3091_BUS", "", 1);  // empty: as if not set
  EXPECT_EQ(FindBusSetting().origin, File() + ", ligne 1");
  setenv("ACQ3091_BUS", "prologix:tcp:from-env", 1);
  EXPECT_EQ(FindBusSetting().text, "prologix:tcp:from-env");
  EXPECT_EQ(FindBusSetting().origin, "ACQ3091_BUS");
  const std::optional<std::string> option = "prologix:tcp:from-option";
  // The variable and the file still hold their own values here, so this shows the option winning
  // over both.
  EXPECT_EQ(FindBusSetting(option).text, "prologix:tcp:from-option");
  EXPECT_EQ(FindBusSetting(option).origin, "--bus");
}

TEST_F(BusLookup, MalformedSettingIsRefusedNamingWhereItIs) {
  WriteSettings("bus=prologix:tcp:\n");
  // "prologix:tcp:" lacks its host. The message gives the file, the line and the refused text, so
  // the user can find it.
  EXPECT_EQ(Refusal(), "Réglage du bus incorrect (" + File() + ", ligne 1) : 'prologix:tcp:'");
  // A place that comes first hides it.
  setenv("ACQ3091_BUS", "driver", 1);
  // The malformed line is still in the file, but the environment decides first and the file's
  // setting is never parsed.
  EXPECT_EQ(ChosenBus(), BusChoice{});
}

TEST_F(BusLookup, SettingsFileInUtf16WithItsLineNamed) {
  // What Notepad writes when it saves as "Unicode": UTF-16LE after its mark.
  const std::string text = "# banc\r\nBus=prologix:tcp:host:0\r\n";
  std::string bytes = "\xFF\xFE";
  // Low byte first, then a zero high byte: this is right for ASCII characters, and the text holds
  // no others.
  for (const char c : text) bytes += std::string{c, '\0'};
  WriteSettings(bytes);
  // FindBusSetting returns the text without judging it; port 0 is refused later, by ChosenBus.
  // "Bus" matches the key despite its capital, and the carriage return is not part of the value.
  EXPECT_EQ(FindBusSetting().text, "prologix:tcp:host:0");
  EXPECT_EQ(Refusal(),
            "Réglage du bus incorrect (" + File() + ", ligne 2) : 'prologix:tcp:host:0'");
}

TEST_F(BusLookup, HomeConfigWhenXdgIsNotAnAbsolutePath) {
  // The XDG rules have a relative path ignored, so the lookup falls back to .config in the home
  // folder.
  setenv("XDG_CONFIG_HOME", "relative/folder", 1);
  const char* home = std::getenv("HOME");
  // Building a std::string from a null pointer below would be undefined, so the test stops here
  // without HOME.
  ASSERT_NE(home, nullptr);
  EXPECT_EQ(SettingsFilePaths(), std::vector<std::filesystem::path>{
                                     std::string(home) + "/.config/acq3091/acq3091.conf"});
}
#endif

#if defined(_WIN32)
// Beside the program first, then the user's roaming folder, where the
// settings of an installed program go.
TEST(BusLookupWindows, RoamingSettingsFileAfterTheOneBesideTheProgram) {
  test::ScratchFolder roaming;
  const wchar_t* old = _wgetenv(L"APPDATA");
  // Copied before the variable is changed, since the pointer from _wgetenv may not survive that.
  const std::wstring saved = old != nullptr ? old : L"";
  _wputenv_s(L"APPDATA", roaming.Path().wstring().c_str());
  const std::filesystem::path file = roaming.Path() / "acq3091" / "acq3091.ini";
  const std::vector<std::filesystem::path> paths = SettingsFilePaths();
  ASSERT_EQ(paths.size(), 2u);
  EXPECT_EQ(paths[0].filename(), "acq3091.ini");
  // The first path is the one beside the program; it has the same file name, so only the folder
  // tells them apart.
  EXPECT_NE(paths[0], file);
  EXPECT_EQ(paths[1], file);

  // Neither the roaming file nor its folder exists yet, and their absence must not be an error.
  EXPECT_EQ(FindBusSetting().text, "driver");
  std::filesystem::create_directories(file.parent_path());
  std::ofstream(file, std::ios::binary) << "bus=prologix:tcp:from-roaming\r\n";
  EXPECT_EQ(FindBusSetting().text, "prologix:tcp:from-roaming");
  // Here the origin gives just the file name, whereas the lookup tests for other systems expect
  // the full path.
  EXPECT_EQ(FindBusSetting().origin, "acq3091.ini, ligne 1");
  // An empty value removes the variable on Windows, so an APPDATA that was not set ends up unset
  // again.
  _wputenv_s(L"APPDATA", saved.c_str());
}
#endif

}  // namespace
}  // namespace acq
