// SPDX-License-Identifier: MIT
// The acquisition file's Windows calls: what only Windows makes fail (a file
// another program holds, a name Windows refuses) with the system's codes,
// the sharing of an open file, and the codes taken as they stand. The
// failures of every platform, and the emptying of an existing file, are the
// shared tests', which the Windows build runs too.

#include <gtest/gtest.h>

#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "common/errors.hpp"
#include "output/acquisition_file.hpp"
#include "output/decimal_separator.hpp"
#include "output/io_error.hpp"
#include "support/sim_scenario.hpp"

namespace acq {
namespace {

using test::ReadFileBytes;
using test::ScratchFolder;

struct Raised {
  int code = 0;
  std::string message = "(nothing thrown)";
};

template <typename Fn>
Raised RaisedBy(Fn&& fn) {
  Raised raised;
  try {
    fn();
  } catch (const FileError& error) {
    raised.code = error.Code();
    raised.message = error.Message();
  }
  return raised;
}

struct CreationRow {
  std::string name;
  std::string path;  // in the scratch folder
  int code;          // GetLastError of the failed CreateFileA
  std::string message;
};

class WindowsFileCreation : public ::testing::TestWithParam<CreationRow> {
 protected:
  void SetUp() override {
    // A file that another program holds open for reading, and lets others
    // read only, as a spreadsheet does with the file it shows.
    in_use_ = CreateFileA(folder_.File("in-use.txt").c_str(), GENERIC_READ, FILE_SHARE_READ,
                          nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(in_use_, INVALID_HANDLE_VALUE);
  }
  void TearDown() override {
    if (in_use_ != INVALID_HANDLE_VALUE) {
      CloseHandle(in_use_);
    }
  }
  HANDLE in_use_ = INVALID_HANDLE_VALUE;
  ScratchFolder folder_;
};

TEST_P(WindowsFileCreation, GivesTheSystemCodeAndItsMessage) {
  const Raised raised =
      RaisedBy([&] { AcquisitionFile file(folder_.File(GetParam().path)); });
  EXPECT_EQ(raised.code, GetParam().code);
  EXPECT_EQ(raised.message, GetParam().message);
}

INSTANTIATE_TEST_SUITE_P(
    Paths, WindowsFileCreation,
    ::testing::Values(
        CreationRow{"FileInUse", "in-use.txt", ERROR_SHARING_VIOLATION, "Erreur E/S 32"},
        CreationRow{"WildcardInName", "out?.txt", ERROR_INVALID_NAME, "Erreur E/S 123"}),
    [](const auto& info) { return info.param.name; });

TEST(WindowsFile, OthersMayReadButNotWriteWhileItIsOpen) {
  ScratchFolder folder;
  const std::string path = folder.File("shared.txt");
  AcquisitionFile file(path);
  file.WriteLine(std::string(200, 'x'));

  HANDLE reader = CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE,
                              nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  EXPECT_NE(reader, INVALID_HANDLE_VALUE);
  if (reader != INVALID_HANDLE_VALUE) {
    CloseHandle(reader);
  }
  HANDLE writer = CreateFileA(path.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                              nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  EXPECT_EQ(writer, INVALID_HANDLE_VALUE);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_SHARING_VIOLATION));
  if (writer != INVALID_HANDLE_VALUE) {
    CloseHandle(writer);
  }

  file.Close();
  EXPECT_EQ(ReadFileBytes(path), std::string(200, 'x') + "\r\n");
}

TEST(WindowsInOutError, SystemCodesAreTheTablesCodes) {
  struct Row {
    int code;
    std::string message;
  };
  for (const bool creating : {true, false}) {
    for (const Row& row : std::vector<Row>{{ERROR_FILE_NOT_FOUND, "Fichier introuvable"},
                                           {ERROR_PATH_NOT_FOUND, "Nom de fichier incorrect"},
                                           {ERROR_TOO_MANY_OPEN_FILES, "Trop de fichiers ouverts"},
                                           {ERROR_ACCESS_DENIED, "Accès au fichier refusé"},
                                           {ERROR_SHARING_VIOLATION, "Erreur E/S 32"},
                                           {ERROR_DISK_FULL, "Erreur E/S 112"},
                                           {ERROR_INVALID_NAME, "Erreur E/S 123"}}) {
      const Raised raised = RaisedBy([&] { RaiseInOutError(row.code, creating); });
      EXPECT_EQ(raised.code, row.code);
      EXPECT_EQ(raised.message, row.message) << row.code << (creating ? " creating" : " writing");
    }
  }
}

// Wine takes a program's system locale from the locale of the Linux process
// that starts it, so each locale is a run of its own: ctest runs this test
// under several, and names the separator it expects in the environment.
TEST(WindowsLocale, GivesTheDecimalSeparator) {
  const char* expected = std::getenv("ACQ_TEST_DECIMAL_SEPARATOR");
  if (expected == nullptr || std::strlen(expected) != 1) {
    GTEST_SKIP() << "ACQ_TEST_DECIMAL_SEPARATOR names the separator of this run's locale";
  }
  EXPECT_EQ(SystemDecimalSeparator(), expected[0]);
  ReadDecimalSeparator();
  EXPECT_EQ(DecimalSeparator(), expected[0]);
}

}  // namespace
}  // namespace acq
