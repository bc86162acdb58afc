// SPDX-License-Identifier: MIT
// The Windows runner as a user starts it: where it finds the driver library
// (GPIB-32.dll, or ni4882.dll in the 64-bit build) and where it must not,
// and the binding's and the file's failures of every platform with the
// system's codes and line ends.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "gpib/gpib_driver.hpp"
#include "support/binding_failures.hpp"
#include "support/old_file.hpp"
#include "support/path_failures.hpp"
#include "support/run_process.hpp"
#include "support/sim_scenario.hpp"
#include "support/test_paths.hpp"

namespace acq::test {
namespace {

std::string Native(std::string path) {
  for (char& c : path) {
    if (c == '/') c = '\\';
  }
  return path;
}

const std::string kBuild = Native(ACQ_TEST_BUILD_DIR);
const std::string kRunner = kBuild + "\\acq3091-transfer.exe";
const std::string kDriverFolder = kBuild + "\\sim";          // the simulated oscilloscope
const std::string kPlantedFolder = kBuild + "\\planted";     // a stranger's driver library
const std::string kPlantedMark = "planted driver library loaded";
const std::string kDriverFile = std::string("\\") + kGpibLibraryFile;

std::string SystemFolders() {
  char system[MAX_PATH + 1] = {};
  char windows[MAX_PATH + 1] = {};
  GetSystemDirectoryA(system, sizeof system);
  GetWindowsDirectoryA(windows, sizeof windows);
  return std::string(system) + ";" + windows;
}

std::size_t LineCount(const std::string& bytes) {
  std::size_t lines = 0;
  for (std::size_t at = bytes.find("\r\n"); at != std::string::npos; at = bytes.find("\r\n", at + 2)) {
    ++lines;
  }
  return lines;
}

class WindowsRunner : public ::testing::Test {
 protected:
  WindowsRunner() {
    CreateDirectoryA(work_.c_str(), nullptr);
    CreateDirectoryA((work_ + "\\" + kEmptyFolder).c_str(), nullptr);
  }

  // Runs the runner with the data folder as current folder and PATH made of
  // the system folders and `path_folder` (none when empty).
  ProcessResult Run(const std::vector<std::string>& args, const std::string& path_folder,
                    std::map<std::string, std::string> env = {},
                    const std::string& program = kRunner) {
    std::string path = SystemFolders();
    if (!path_folder.empty()) path += ";" + path_folder;
    env.emplace("PATH", path);
    env.emplace("WINEPATH", "");
    env.emplace("ACQ3091_SIM", "log=" + log_);
    env.emplace("LC_ALL", "C");
    return RunProcessIn(work_, program, args, env);
  }

  void PlantInDataFolder() {
    ASSERT_TRUE(CopyFileA((kPlantedFolder + kDriverFile).c_str(),
                          (work_ + kDriverFile).c_str(), FALSE));
  }

  std::string File() const { return work_ + "\\out.txt"; }
  bool BusUntouched() const { return GetFileAttributesA(log_.c_str()) == INVALID_FILE_ATTRIBUTES; }

  ScratchFolder folder_;
  std::string work_ = Native(folder_.File("data"));
  std::string log_ = Native(folder_.File("sim.log"));
};

class RunnerBindingFailure : public WindowsRunner,
                             public ::testing::WithParamInterface<BindingFailureRow> {};

TEST_P(RunnerBindingFailure, BoxThenExitStatusOneAndTheOldFileUnchanged) {
  const BindingFailureRow& row = GetParam();
  WriteOldFile(File());
  const ProcessResult result =
      Run({"out.txt"}, row.driver_folder.empty() ? "" : kBuild + "\\" + Native(row.driver_folder));
  EXPECT_EQ(result.status, 1);
  EXPECT_EQ(result.err, "Erreur: " + row.box + "\r\n");
  // The file was opened before the binding, and nothing written to it.
  ExpectOldBytesOrWholeLines(ReadFileBytes(File()), kOldBytesKept);
  std::vector<std::string> names;
  for (const LoggedCall& call : ReadSimLog(log_)) names.push_back(call.name);
  EXPECT_EQ(names, row.log);
}

INSTANTIATE_TEST_SUITE_P(Rows, RunnerBindingFailure, ::testing::ValuesIn(BindingFailureRows()),
                         [](const auto& info) { return info.param.name; });

// A driver library in the current folder, where the save dialog leaves the user.
struct PlantedRow {
  std::string name;
  std::string path_folder;  // what PATH holds beside the system folders
  int status;
  std::string err;
  std::size_t lines;
};

class PlantedLibrary : public WindowsRunner, public ::testing::WithParamInterface<PlantedRow> {};

TEST_P(PlantedLibrary, InTheCurrentFolderIsNeverLoaded) {
  PlantInDataFolder();
  const ProcessResult result = Run({"--raw", "out.txt"}, GetParam().path_folder);
  EXPECT_THAT(result.err, ::testing::Not(::testing::HasSubstr(kPlantedMark)));
  EXPECT_EQ(result.status, GetParam().status);
  EXPECT_EQ(result.err, GetParam().err);
  EXPECT_EQ(LineCount(ReadFileBytes(File())), GetParam().lines);
}

INSTANTIATE_TEST_SUITE_P(
    Rows, PlantedLibrary,
    ::testing::Values(
        PlantedRow{"DriverOnPath", kDriverFolder, 0, "", 4008},
        PlantedRow{"NoDriverAnywhere", "", 1, "Erreur: LoadLibrary FAILED!  126\r\n", 0}),
    [](const auto& info) { return info.param.name; });

TEST_F(WindowsRunner, PlantedLibraryOnPathIsLoaded) {
  // The trap is live: where the search does look, the program takes it.
  const ProcessResult result = Run({"out.txt"}, kPlantedFolder);
  EXPECT_EQ(result.status, 1);
  EXPECT_THAT(result.err, ::testing::StartsWith(kPlantedMark + "\n"));
  EXPECT_THAT(result.err, ::testing::HasSubstr("Erreur: 1-ibdev error  ibsta = $8000  iberr = 0\r\n"));
}

TEST_F(WindowsRunner, DriverBesideTheProgramIsFoundFirst) {
  // As a user installs it: the program and the driver in one folder, nothing
  // on PATH, and a planted copy in the data folder.
  const std::string app = Native(folder_.File("app"));
  ASSERT_TRUE(CreateDirectoryA(app.c_str(), nullptr));
  ASSERT_TRUE(CopyFileA(kRunner.c_str(), (app + "\\acq3091-transfer.exe").c_str(), FALSE));
  ASSERT_TRUE(CopyFileA((kDriverFolder + kDriverFile).c_str(), (app + kDriverFile).c_str(),
                        FALSE));
  PlantInDataFolder();
  const ProcessResult result =
      Run({"--two-channels", "out.txt"}, "", {}, app + "\\acq3091-transfer.exe");
  EXPECT_EQ(result.status, 0);
  EXPECT_EQ(result.err, "");
  EXPECT_EQ(LineCount(ReadFileBytes(File())), 4016u);
}

// The settings file beside the program, as Notepad saves it as "Unicode"
// (UTF-16LE after its mark), its key in capitals: read, and a malformed
// setting refused, naming the file and the line.
TEST_F(WindowsRunner, SettingsFileBesideTheProgramInUtf16) {
  const std::string app = Native(folder_.File("app"));
  ASSERT_TRUE(CreateDirectoryA(app.c_str(), nullptr));
  ASSERT_TRUE(CopyFileA(kRunner.c_str(), (app + "\\acq3091-transfer.exe").c_str(), FALSE));
  std::string settings = "\xFF\xFE";
  for (const char c : std::string("; banc\r\nBUS=prologix:tcp:host:0\r\n")) settings += {c, '\0'};
  std::ofstream(app + "\\acq3091.ini", std::ios::binary) << settings;

  const ProcessResult result = Run({"out.txt"}, kDriverFolder, {}, app + "\\acq3091-transfer.exe");
  EXPECT_EQ(result.status, 2);
  EXPECT_THAT(result.err, ::testing::HasSubstr(
                              "acq3091-transfer : R\xE9glage du bus incorrect (acq3091.ini, ligne 2) : "
                              "'prologix:tcp:host:0'"));
  EXPECT_EQ(GetFileAttributesA(File().c_str()), INVALID_FILE_ATTRIBUTES);
  EXPECT_TRUE(BusUntouched());
}

struct FileErrorRow {
  std::string name;
  std::string file;  // in the data folder
  std::string err;
};

class FileError : public WindowsRunner, public ::testing::WithParamInterface<FileErrorRow> {};

TEST_P(FileError, ShowsTheMessageOfTheSystemCode) {
  const ProcessResult result = Run({GetParam().file}, kDriverFolder);
  EXPECT_EQ(result.status, 1);
  EXPECT_EQ(result.err, GetParam().err);
  EXPECT_TRUE(BusUntouched());
}

std::vector<FileErrorRow> FileErrorRows() {
  std::vector<FileErrorRow> rows;
  for (const PathFailureRow& path : PathFailureRows()) {
    rows.push_back({path.name, Native(path.path), "Nicolet 3091: " + path.message + ".\r\n"});
  }
  return rows;
}

INSTANTIATE_TEST_SUITE_P(Rows, FileError, ::testing::ValuesIn(FileErrorRows()),
                         [](const auto& info) { return info.param.name; });

}  // namespace
}  // namespace acq::test
