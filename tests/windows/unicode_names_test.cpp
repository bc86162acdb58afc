// SPDX-License-Identifier: MIT
// Names that the ANSI code page cannot hold, and paths longer than MAX_PATH:
// the form the system's calls are given, the acquisition file made under the
// very name given, and the runner named so on its command line, started from
// such a folder, finding its settings and the driver beside it; the
// pictures of the runner and of the viewer under such names.

#include <gtest/gtest.h>

#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "common/errors.hpp"
#include "common/long_path.hpp"
#include "gpib/gpib_driver.hpp"
#include "output/acquisition_file.hpp"
#include "support/run_process.hpp"
#include "support/sim_scenario.hpp"
#include "support/windows_paths.hpp"
#include "support/test_paths.hpp"

namespace acq::test {
namespace {

namespace fs = std::filesystem;

const std::wstring kLong(300, L'l');  // one part of a path, longer than MAX_PATH alone

struct SystemPathRow {
  const char* name;
  std::wstring given;
  std::wstring expected;
};

TEST(SystemPath, PrefixesOnlyFullPathsOfMaxPathOrMore) {
  const SystemPathRow rows[] = {
      {"ShortAbsolute", L"C:\\data\\Ωmega.txt", L"C:\\data\\Ωmega.txt"},
      {"ShortRelative", L"日本.txt", L"日本.txt"},
      {"ShortWithSlashes", L"C:/data/../été.txt", L"C:/data/../été.txt"},
      {"Device", L"NUL", L"NUL"},
      {"LongAbsolute", L"C:\\data\\" + kLong + L".txt", L"\\\\?\\C:\\data\\" + kLong + L".txt"},
      {"LongResolved", L"C:/data/x/../" + kLong + L".txt", L"\\\\?\\C:\\data\\" + kLong + L".txt"},
      {"LongShare", L"\\\\server\\share\\" + kLong, L"\\\\?\\UNC\\server\\share\\" + kLong},
      {"LongPrefixed", L"\\\\?\\C:\\" + kLong, L"\\\\?\\C:\\" + kLong},
  };
  for (const SystemPathRow& row : rows) {
    EXPECT_EQ(SystemPath(fs::path(row.given)), row.expected) << row.name;
  }
  // A relative name that becomes long under a long current folder is not
  // possible (the current folder is shorter than MAX_PATH): it is given whole.
}

// A scratch folder that may hold paths longer than MAX_PATH.
class LongScratch {
 public:
  ~LongScratch() { RemoveTree(folder_.Path()); }
  fs::path Path() const { return folder_.Path(); }

 private:
  ScratchFolder folder_;
};

TEST(UnicodeFile, MadeUnderTheVeryNameGiven) {
  LongScratch folder;
  const fs::path names = folder.Path() / L"names";
  MakeFolders(names);
  std::vector<fs::path> paths;
  for (const std::wstring& name : kUnicodeNames) paths.push_back(names / name);
  const fs::path long_file = LongFileBelow(folder.Path() / L"long");
  MakeFolders(long_file.parent_path());
  ASSERT_GT(long_file.native().size(), 300u);
  paths.push_back(long_file);

  for (const fs::path& path : paths) {
    SCOPED_TRACE(path.native().size());
    AcquisitionFile file(path);
    file.WriteLine("bytes \xe9");  // the file takes bytes, whatever its name
    file.Close();
    EXPECT_EQ(BytesOf(path), "bytes \xe9\r\n");
  }
  std::vector<std::wstring> expected = kUnicodeNames;
  std::sort(expected.begin(), expected.end());
  EXPECT_TRUE(NamesIn(names) == expected);  // nothing under a look-alike name
  EXPECT_EQ(NamesIn(long_file.parent_path()).size(), 1u);
}

TEST(UnicodeFile, NamesTheSystemRefusesGiveTheirCodes) {
  LongScratch folder;
  const fs::path long_folder = folder.Path() / kLong.substr(0, 200) / kLong.substr(0, 100);
  MakeFolders(long_folder);
  struct Row {
    const char* name;
    fs::path path;
    int code;
    std::string message;
  };
  const Row rows[] = {
      {"Wildcard", folder.Path() / L"Ω?.txt", ERROR_INVALID_NAME, "Erreur E/S 123"},
      {"WildcardInALongPath", long_folder / L"Ω?.txt", ERROR_INVALID_NAME, "Erreur E/S 123"},
      {"MissingFolderInALongPath", long_folder / L"absent" / L"été.txt", ERROR_PATH_NOT_FOUND,
       "Nom de fichier incorrect"},
  };
  for (const Row& row : rows) {
    int code = 0;
    std::string message = "(nothing thrown)";
    try {
      AcquisitionFile file(row.path);
    } catch (const FileError& error) {
      code = error.Code();
      message = error.Message();
    }
    EXPECT_EQ(code, row.code) << row.name;
    EXPECT_EQ(message, row.message) << row.name;
  }
}

// ------------------------------------------------------------ the runner

std::wstring Wide(const std::string& ascii) { return std::wstring(ascii.begin(), ascii.end()); }

std::wstring NativeWide(std::string path) {
  std::replace(path.begin(), path.end(), '/', '\\');
  return Wide(path);
}

const std::wstring kBuild = NativeWide(ACQ_TEST_BUILD_DIR);
const std::wstring kRunner = kBuild + L"\\acq3091-transfer.exe";
const std::wstring kViewer = kBuild + L"\\acq3091-apercu.exe";
const std::wstring kDriver = kBuild + L"\\sim\\" + Wide(kGpibLibraryFile);

std::size_t LineCount(const std::string& bytes) {
  return static_cast<std::size_t>(std::count(bytes.begin(), bytes.end(), '\n'));
}

class UnicodeRunner : public ::testing::Test {
 protected:
  // The runner in `folder`, current folder `work`, PATH the system's.
  ProcessResult Run(const std::vector<std::wstring>& args, const fs::path& program = kRunner) {
    return RunProcessWide(work_.native(), program.native(), args,
                          {{"PATH", "C:\\windows\\system32;C:\\windows"},
                           {"WINEPATH", ""},
                           {"ACQ3091_SIM", "log=" + (folder_.Path() / "sim.log").string()},
                           {"LC_ALL", "C.UTF-8"}});  // Wine: file names in UTF-8
  }

  LongScratch folder_;
  fs::path work_ = folder_.Path() / L"données Ω 日本";
  // The program where a user put it, with the driver beside it.
  fs::path app_ = folder_.Path() / L"programmes été Ω 日本 😀";
  fs::path installed_ = app_ / L"acq3091-transfer.exe";

  void SetUp() override {
    MakeFolders(work_);
    MakeFolders(app_);
    ASSERT_TRUE(CopyFileW(kRunner.c_str(), installed_.c_str(), FALSE));
    ASSERT_TRUE(CopyFileW(kDriver.c_str(), (app_ / Wide(kGpibLibraryFile)).c_str(), FALSE));
  }
};

TEST_F(UnicodeRunner, WritesUnderTheNamesGivenOnTheCommandLine) {
  const fs::path long_file = LongFileBelow(work_);
  MakeFolders(long_file.parent_path());
  std::vector<std::wstring> files = kUnicodeNames;
  files.push_back(long_file.native());  // absolute, as a user pastes it
  for (const std::wstring& file : files) {
    const ProcessResult result = Run({L"--two-channels", file}, installed_);
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(result.err, "");
    EXPECT_EQ(LineCount(BytesOf(fs::path(file).is_absolute() ? fs::path(file) : work_ / file)), 4016u);
  }
  std::vector<std::wstring> expected = kUnicodeNames;
  expected.push_back(std::wstring(100, L'd'));
  std::sort(expected.begin(), expected.end());
  EXPECT_TRUE(NamesIn(work_) == expected);
}

TEST_F(UnicodeRunner, ReadsTheSettingsBesideItInAnyFolder) {
  std::ofstream(app_ / L"acq3091.ini", std::ios::binary) << "bus=nulle part\r\n";
  const ProcessResult refused = Run({L"out.txt"}, installed_);
  EXPECT_EQ(refused.status, 2);
  EXPECT_EQ(refused.err.substr(0, refused.err.find('\n') + 1),
            "acq3091-transfer : R\xe9glage du bus incorrect (acq3091.ini, ligne 1) : 'nulle part'\r\n");

  std::ofstream(app_ / L"acq3091.ini", std::ios::binary) << "bus=driver\r\n";
  const ProcessResult taken = Run({L"out.txt"}, installed_);
  EXPECT_EQ(taken.status, 0);
  EXPECT_EQ(taken.err, "");
  EXPECT_EQ(LineCount(BytesOf(work_ / L"out.txt")), 4008u);
}

// The picture of a file of such a name, under such a name: the runner's
// after its transfer, and the viewer's of an existing file.
TEST_F(UnicodeRunner, PicturesUnderTheNamesGiven) {
  const ProcessResult transfer =
      Run({L"--two-channels", L"--svg", L"\u03a9mega.svg", L"\u65e5\u672c.txt"}, installed_);
  EXPECT_EQ(transfer.status, 0);
  EXPECT_EQ(transfer.err, "");
  const ProcessResult viewer = Run({L"--svg", L"\u00e9t\u00e9 \U0001F600.svg", L"\u65e5\u672c.txt"}, kViewer);
  EXPECT_EQ(viewer.status, 0);
  EXPECT_EQ(viewer.err, "");
  for (const wchar_t* name : {L"\u03a9mega.svg", L"\u00e9t\u00e9 \U0001F600.svg"}) {
    const std::string svg = BytesOf(work_ / name);
    EXPECT_EQ(svg.rfind("<?xml", 0), 0u) << svg.substr(0, 80);
    EXPECT_NE(svg.find("<polyline"), svg.rfind("<polyline"));
    EXPECT_NE(svg.find(">\xE6\x97\xA5\xE6\x9C\xAC.txt</text>"), std::string::npos);  // 日本.txt, in UTF-8
  }
  std::vector<std::wstring> expected = {L"\u03a9mega.svg", L"\u65e5\u672c.txt", L"\u00e9t\u00e9 \U0001F600.svg"};
  std::sort(expected.begin(), expected.end());
  EXPECT_TRUE(NamesIn(work_) == expected);  // nothing under a look-alike name
}

}  // namespace
}  // namespace acq::test
