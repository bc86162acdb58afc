// SPDX-License-Identifier: MIT
// The folder of the last file saved: where it is kept, what is read back.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "support/sim_scenario.hpp"  // ScratchFolder, ReadFileBytes
#include "ui/form/last_save_folder.hpp"

namespace acq::form {
namespace {

#if defined(_WIN32)
constexpr const char* kStateVariable = "LOCALAPPDATA";
#else
constexpr const char* kStateVariable = "XDG_STATE_HOME";
#endif

// The state folder pointed at a scratch folder for the test, then put back.
class LastSaveFolderTest : public ::testing::Test {
 protected:
  LastSaveFolderTest() {
    if (const char* value = std::getenv(kStateVariable)) {
      saved_ = value;
    }
    setenv(kStateVariable, state_.Path().string().c_str(), 1);
  }
  ~LastSaveFolderTest() override {
    if (saved_) {
      setenv(kStateVariable, saved_->c_str(), 1);
    } else {
      unsetenv(kStateVariable);
    }
  }
  test::ScratchFolder state_;
  test::ScratchFolder files_;
  std::optional<std::string> saved_;
};

TEST_F(LastSaveFolderTest, RemembersTheFolderOfTheFileInTheStateFileOnly) {
  EXPECT_EQ(StateFilePath(), state_.Path() / "acq3091" / "acq3091.state");
  EXPECT_EQ(LastSaveFolder(), std::filesystem::path());  // nothing yet
  // A folder whose name is not ASCII comes back as it was (not under Wine in
  // the C locale of the tests, which has no file name for it).
#if defined(_WIN32)
  const std::filesystem::path folder = files_.Path() / "mesures";
#else
  const std::filesystem::path folder = files_.Path() / std::filesystem::path(u8"données é");
#endif
  std::filesystem::create_directory(folder);
  RememberSaveFolder(folder / "mesure.txt");
  EXPECT_EQ(LastSaveFolder(), folder);
  EXPECT_EQ(test::ReadFileBytes(StateFilePath().string()),
            "dossier=" + std::string(reinterpret_cast<const char*>(folder.u8string().c_str())) +
                "\n");
  EXPECT_FALSE(std::filesystem::exists(StateFilePath().string() + ".new"));
  // Gone, it is not offered.
  std::filesystem::remove(folder);
  EXPECT_EQ(LastSaveFolder(), std::filesystem::path());
}

TEST_F(LastSaveFolderTest, AStateFileThatCannotBeWrittenIsNoError) {
  // A file where the state folder should be.
  std::ofstream(state_.File("acq3091")) << "x";
  RememberSaveFolder(files_.Path() / "mesure.txt");
  EXPECT_EQ(LastSaveFolder(), std::filesystem::path());
}

TEST(StateText, TheLastAbsoluteFolderLineCounts) {
#if defined(_WIN32)
  const std::string absolute = "C:\\mesures";
#else
  const std::string absolute = "/mesures";
#endif
  EXPECT_EQ(FolderOfStateText(""), std::filesystem::path());
  EXPECT_EQ(FolderOfStateText("dossier=relatif\n"), std::filesystem::path());
  EXPECT_EQ(FolderOfStateText("autre=" + absolute + "\n"), std::filesystem::path());
  EXPECT_EQ(FolderOfStateText("dossier=/x\r\ndossier=" + absolute + "\r\n"),
            std::filesystem::path(absolute));
  EXPECT_EQ(FolderOfStateText("dossier=" + absolute), std::filesystem::path(absolute));
}

}  // namespace
}  // namespace acq::form
