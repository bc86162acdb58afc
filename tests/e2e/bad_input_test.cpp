// SPDX-License-Identifier: MIT
// Bad input, one table, through the headless runner against the simulated
// oscilloscope: separators of every length and with format characters and
// non-ASCII letters, and output paths that cannot be written. Each row gives
// the file it must leave or the exact message, with the exit status.
//
// Separators: a header line is "<label>(<digit>) <separator><value>" and
// may hold 4096 characters. The longest line before the separator is
// "Reset V-Zero(0) " (16) with the value "0" (1), so a separator of 4079
// characters still fits (4096) and one of 4080 does not: the first header
// line fails, nothing has been written, and the file is left empty.
//
// Paths (Linux error -> message): ENOENT on creation "Nom de fichier
// incorrect"; EISDIR and EACCES "Accès au fichier refusé"; ENOSPC "Disque
// plein"; ENAMETOOLONG (a name over 255 bytes, a path of 4096 or more) has no
// text of its own: "Erreur E/S 36", nor has ENXIO, a FIFO without a reader,
// which must not make the open wait: "Erreur E/S 6". The runner turns a
// relative name into an absolute one, so paths are given absolute here.

#include <gmock/gmock.h>
#include <sys/stat.h>
#include <sys/statfs.h>
#include <unistd.h>

#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

#include "e2e/runner_fixture.hpp"
#include "support/old_file.hpp"
#include "support/path_failures.hpp"

namespace acq::test {
namespace {

constexpr const char* kFolder = "{dir}";  // the scratch folder, in a row's path

enum class Left {
  kFile,     // a file of `lines` lines, whose first and first data lines are given
  kEmpty,    // an empty file
  kOldBytes, // the file that was there, kOldBytes, unchanged
  kNoFile,   // no regular file at the path
  kDevice,   // a device; nothing to look at
};

struct BadInputRow {
  std::string name;
  std::vector<std::string> options;
  std::string path;  // "{dir}" is the scratch folder
  int status;
  std::string err;   // standard error, whole; for a usage error (2), its first line
  Left left;
  std::size_t lines = 0;
  std::string first_line = {};
  std::string data_line = {};  // the first data line
  bool bus_used = true;   // whether the runner got as far as the instrument
};

// A row shows as its name (the long separators would fill a screen).
void PrintTo(const BadInputRow& row, std::ostream* out) { *out << row.name; }

std::string Repeat(const std::string& unit, std::size_t length) {
  std::string text;
  while (text.size() < length) text += unit;
  text.resize(length);
  return text;
}

const std::string kFormatError =
    "Nicolet 3091: Résultat de Format supérieur à 4096 caractères.\n";
const std::string kNameTooLong = "Nicolet 3091: Erreur E/S 36.\n";
const std::string kLineEndInSeparator =
    "acq3091-transfer : --special ne peut contenir ni retour chariot ni saut de ligne\n";

std::vector<BadInputRow> Rows() {
  const std::string longest = Repeat("%n%s%d", 4079);
  const std::string name255 = Repeat("a", 251) + ".txt";
  const std::string name256 = Repeat("a", 252) + ".txt";
  const std::string name256_accents = Repeat("é", 252) + ".txt";  // 126 letters, 256 bytes
  std::string deep_path = kFolder;
  while (deep_path.size() <= 4096) deep_path += "/" + Repeat("b", 200);
  deep_path += "/out.txt";

  std::vector<BadInputRow> rows = {
      // Separators: the text goes into the file as it is, never as a format.
      {"SeparatorEmpty", {"--separator", "autre", "--special", ""}, "{dir}/out.txt", 0, "",
       Left::kFile, 4008, "Reset V-Zero(0) 0", "-0.0001980.123"},
      {"SeparatorOneCharacter", {"--separator", "autre", "--special", "%"}, "{dir}/out.txt", 0, "",
       Left::kFile, 4008, "Reset V-Zero(0) %0", "-0.000198%0.123"},
      {"SeparatorFormatDirectives",
       {"--separator", "autre", "--special", "%n%s%d", "--two-channels", "--raw"},
       "{dir}/out.txt", 0, "", Left::kFile, 4016, "Reset V-Zero(0) %n%s%d0",
       "00123%n%s%d-0050"},
      {"SeparatorNonAscii", {"--separator", "autre", "--special", "é→ü"}, "{dir}/out.txt", 0, "",
       Left::kFile, 4008, "Reset V-Zero(0) é→ü0", "-0.000198é→ü0.123"},
      {"Separator4079Fits", {"--separator", "autre", "--special", longest, "--raw"},
       "{dir}/out.txt", 0, "", Left::kFile, 4008, "Reset V-Zero(0) " + longest + "0", "00123"},
      {"Separator4080TooLong",
       {"--separator", "autre", "--special", Repeat("%n%s%d", 4080), "--raw"}, "{dir}/out.txt",
       1, kFormatError, Left::kEmpty},
      {"Separator4090TooLong", {"--separator", "autre", "--special", Repeat("%s%d%n", 4090)},
       "{dir}/out.txt", 1, kFormatError, Left::kEmpty},
      // Any byte but the line ends, which would break the data lines.
      {"SeparatorControlBytes", {"--separator", "autre", "--special", "\t\x01\x1b\x7f"},
       "{dir}/out.txt", 0, "", Left::kFile, 4008, "Reset V-Zero(0) \t\x01\x1b\x7f" "0",
       "-0.000198\t\x01\x1b\x7f" "0.123"},
      {"SeparatorWithLineFeed", {"--separator", "autre", "--special", "a\nb"}, "{dir}/out.txt",
       2, kLineEndInSeparator, Left::kOldBytes, 0, "", "", false},
      {"SeparatorWithCarriageReturn", {"--separator", "autre", "--special", "\r"},
       "{dir}/out.txt", 2, kLineEndInSeparator, Left::kOldBytes, 0, "", "", false},
      {"SeparatorEndingWithCrLf", {"--separator", "autre", "--special", ";\r\n"},
       "{dir}/out.txt", 2, kLineEndInSeparator, Left::kOldBytes, 0, "", "", false},
      {"Separator10000TooLong",
       {"--separator", "autre", "--special", Repeat("é%s", 10000), "--two-channels"},
       "{dir}/out.txt", 1, kFormatError, Left::kEmpty},

      // Output paths that Linux alone has; those of every platform come last.
      {"ReadOnlyFolder", {}, "{dir}/read-only/out.txt", 1,
       "Nicolet 3091: Accès au fichier refusé.\n", Left::kNoFile, 0, "", "", false},
      {"ReadOnlySystemFolder", {}, "/sys/acq3091-out.txt", 1,
       "Nicolet 3091: Accès au fichier refusé.\n", Left::kNoFile, 0, "", "", false},
      {"DiskFull", {"--two-channels"}, "/dev/full", 1, "Nicolet 3091: Disque plein.\n",
       Left::kDevice},
      {"FifoWithoutReader", {}, "{dir}/fifo", 1, "Nicolet 3091: Erreur E/S 6.\n", Left::kNoFile,
       0, "", "", false},
      {"Name255Bytes", {}, "{dir}/" + name255, 0, "", Left::kFile, 4008, "Reset V-Zero(0)  0",
       "-0.000198 0.123"},
      {"Name256Bytes", {}, "{dir}/" + name256, 1, kNameTooLong, Left::kNoFile, 0, "", "", false},
      {"NonAsciiName256Bytes", {}, "{dir}/" + name256_accents, 1, kNameTooLong, Left::kNoFile, 0,
       "", "", false},
      {"PathOver4096Bytes", {}, deep_path, 1, kNameTooLong, Left::kNoFile, 0, "", "", false},
      {"NonAsciiName", {"--separator", "point-virgule"}, "{dir}/Données été ü.txt", 0, "",
       Left::kFile, 4008, "Reset V-Zero(0) ;0", "-0.000198;0.123"},
  };
  for (const PathFailureRow& path : PathFailureRows()) {
    rows.push_back({path.name, {}, std::string(kFolder) + "/" + path.path, 1,
                    "Nicolet 3091: " + path.message + ".\n", Left::kNoFile, 0, "", "", false});
  }
  return rows;
}

bool IsSysfs(const char* path) {
  struct statfs info {};
  constexpr long kSysfsMagic = 0x62656572;
  return statfs(path, &info) == 0 && static_cast<long>(info.f_type) == kSysfsMagic;
}

class BadInput : public Runner, public ::testing::WithParamInterface<BadInputRow> {};

TEST_P(BadInput, GivesTheFileOrTheExactMessage) {
  const BadInputRow& row = GetParam();
  std::string path = row.path;
  if (path.rfind(kFolder, 0) == 0) path.replace(0, std::string(kFolder).size(), folder_.Path());
  ASSERT_EQ(mkdir(folder_.File(kEmptyFolder).c_str(), 0755), 0);

  if (row.name == "ReadOnlyFolder") {
    const std::string read_only = folder_.File("read-only");
    ASSERT_EQ(mkdir(read_only.c_str(), 0555), 0);
    if (access(read_only.c_str(), W_OK) == 0) {
      GTEST_SKIP() << "this user may write into a folder without write permission (root); "
                      "ReadOnlySystemFolder covers a place nobody may write";
    }
  }
  if (row.name == "FifoWithoutReader") {
    ASSERT_EQ(mkfifo(path.c_str(), 0600), 0);
  }
  if (row.name == "ReadOnlySystemFolder" && !IsSysfs("/sys")) {
    GTEST_SKIP() << "/sys is not the system's file system here";
  }
  if (row.left == Left::kOldBytes) {
    WriteOldFile(path);
  }

  std::vector<std::string> args = row.options;
  args.push_back(path);
  const ProcessResult result = Run(args, {{"ACQ3091_SIM", "log=" + log_ + ";" + kKnownFirstLine}});

  EXPECT_FALSE(result.timed_out) << "the runner hung";
  EXPECT_EQ(result.status, row.status);
  if (row.status == 2) {
    EXPECT_EQ(result.err.substr(0, row.err.size()), row.err);
    EXPECT_THAT(result.err, ::testing::HasSubstr("usage : acq3091-transfer"));
  } else {
    EXPECT_EQ(result.err, row.err);
  }
  EXPECT_EQ(std::filesystem::exists(log_), row.bus_used)
      << (row.bus_used ? "the instrument was not reached" : "the bus must stay untouched");

  std::error_code error;  // a name too long is an error to ask about, too
  switch (row.left) {
    case Left::kFile: {
      ASSERT_TRUE(std::filesystem::is_regular_file(path, error));
      const std::string bytes = ReadFileBytes(path);
      ASSERT_GE(bytes.size(), 2u);
      EXPECT_EQ(bytes.substr(bytes.size() - 2), "\r\n");
      const std::vector<std::string> lines = SplitLines(bytes);
      ASSERT_EQ(lines.size(), row.lines);
      EXPECT_EQ(lines[0], row.first_line);
      EXPECT_EQ(lines[lines.size() - 4000], row.data_line);
      break;
    }
    case Left::kEmpty:
      ASSERT_TRUE(std::filesystem::is_regular_file(path, error));
      EXPECT_EQ(std::filesystem::file_size(path), 0u);
      break;
    case Left::kOldBytes:
      ExpectOldBytesOrWholeLines(ReadFileBytes(path), kOldBytesKept);
      break;
    case Left::kNoFile:
      EXPECT_FALSE(std::filesystem::is_regular_file(path, error));
      break;
    case Left::kDevice:
      break;
  }
}

INSTANTIATE_TEST_SUITE_P(Table, BadInput, ::testing::ValuesIn(Rows()),
                         [](const auto& info) { return info.param.name; });

}  // namespace
}  // namespace acq::test
