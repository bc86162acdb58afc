// SPDX-License-Identifier: MIT
// The acquisition file on disk: emptied at its first write, written in whole blocks,
// shared for reading only, and its failures.

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <string>
#include <vector>

#include "output/io_error.hpp"
#include "support/file_lines.hpp"
#include "support/file_size_limit.hpp"
#include "support/written_file.hpp"

namespace acq {
namespace {

using test::FileTest;
using test::MessageOf;
using test::ReadFileBytes;
using test::SplitLines;

// --- The file itself --------------------------------------------------------

TEST_F(FileTest, ExistingFileKeepsItsBytesUntilTheFirstWrite) {
  // The first scope leaves 1002 bytes on disk: 1000 letters plus CR LF. The later openings of the
  // same path are measured against this content.
  const std::string path = folder_.File("old.txt");
  const std::string old = std::string(1000, 'a') + "\r\n";
  {
    AcquisitionFile first(path);
    first.WriteLine(std::string(1000, 'a'));
    first.Close();
  }
  {
    AcquisitionFile unused(path);
    unused.Close();
  }
  EXPECT_EQ(ReadFileBytes(path), old) << "closed without a line: nothing changed";

  AcquisitionFile file(path);
  file.WriteLine("new");
  file.WriteWholeBlocks();  // less than a block: nothing goes out yet
  // Neither opening the file nor buffering a line may empty it. The emptying waits until bytes
  // really go out, so the 5 bytes of "new" with CR LF are still in memory and the old 1002 are
  // untouched.
  EXPECT_EQ(ReadFileBytes(path), old);
  file.Close();
  EXPECT_EQ(ReadFileBytes(path), "new\r\n") << "emptied, then written: nothing of the old tail";
  EXPECT_FALSE(file.IsOpen());
  file.Close();  // a second close does nothing
}

TEST_F(FileTest, MissingFileIsCreatedEmptyAtOnce) {
  const std::string path = folder_.File("new.txt");
  // Unlike an existing file, which opening leaves as it is, a missing one appears on disk in the
  // constructor, before any line is written.
  AcquisitionFile file(path);
  EXPECT_TRUE(std::filesystem::is_regular_file(path));
  EXPECT_EQ(ReadFileBytes(path), "");
  file.Close();
  EXPECT_EQ(ReadFileBytes(path), "");
}

TEST_F(FileTest, OutputGoesOutInWholeBlocksAndTheRestAtTheClose) {
  const std::string path = folder_.File("blocks.txt");
  AcquisitionFile file(path);
  file.WriteLine(std::string(100, 'a'));
  file.WriteWholeBlocks();
  // One line is 102 bytes with its CR LF, short of the 128-byte block, so there is nothing whole
  // to send yet.
  EXPECT_EQ(ReadFileBytes(path).size(), 0u);
  file.WriteLine(std::string(100, 'b'));
  // Lines that come one after the other wait for a batch.
  EXPECT_EQ(ReadFileBytes(path).size(), 0u);
  file.WriteWholeBlocks();
  // Two lines make 204 bytes: one block of 128 goes out and 76 bytes stay in the buffer.
  EXPECT_EQ(ReadFileBytes(path).size(), 128u);
  const std::string batch(AcquisitionFile::kBatchSize, 'c');
  file.WriteLine(batch);
  // This WriteLine passes the batch size and sends the whole blocks by itself, with no call to
  // WriteWholeBlocks. The total is 204 + batch + 2, and the division rounds it down to a multiple
  // of 128.
  EXPECT_EQ(ReadFileBytes(path).size(), (204 + batch.size() + 2) / 128 * 128);
  file.Close();
  EXPECT_EQ(ReadFileBytes(path).size(), 204 + batch.size() + 2);
}

TEST_F(FileTest, SecondWriterIsRefusedBeforeItEmptiesAnything) {
  const std::string path = folder_.File("shared.txt");
  AcquisitionFile first(path);
  const std::string line(200, 'x');
  first.WriteLine(line);
  first.WriteWholeBlocks();
  const std::string before = ReadFileBytes(path);
  // The line is 202 bytes with CR LF, so 128 are on disk and 74 are still held by the first writer
  // when the second one tries to open.
  ASSERT_EQ(before.size(), 128u);

  int code = 0;
  // This text survives only if the second constructor does not throw, and then makes the
  // comparison below fail readably.
  std::string message = "(nothing thrown)";
  try {
    AcquisitionFile second(path);
  } catch (const FileError& error) {
    code = error.Code();
    message = error.Message();
  }
  // Windows' sharing violation, on every platform.
  EXPECT_EQ(code, 32);
  EXPECT_EQ(message, "Erreur E/S 32");
  EXPECT_EQ(ReadFileBytes(path), before);

  // The refusal must not disturb the first writer: its 74 pending bytes and this line still follow
  // the block already on disk.
  first.WriteLine("end");
  first.Close();
  EXPECT_EQ(ReadFileBytes(path), line + "\r\nend\r\n");
  // Once closed, the file may be written again.
  AcquisitionFile third(path);
  third.WriteLine("third");
  third.Close();
  EXPECT_EQ(ReadFileBytes(path), "third\r\n");
}

TEST_F(FileTest, DestructorKeepsWhatWasWritten) {
  const std::string path = folder_.File("kept.txt");
  {
    // There is no Close here; the line is far below a block, so it is the destructor that sends it
    // out.
    AcquisitionFile file(path);
    file.WriteLine("kept");
  }
  EXPECT_EQ(ReadFileBytes(path), "kept\r\n");
}

struct CreateFailure {
  // The name becomes the suffix of the generated test, so it must be unique and made of characters
  // that GoogleTest accepts.
  std::string name;
  std::string path;  // relative to the scratch folder unless absolute
  std::string message;
};

class FileCreation : public FileTest, public ::testing::WithParamInterface<CreateFailure> {};

TEST_P(FileCreation, FailsWithTheTablesMessage) {
  std::string path = GetParam().path;
  if (path.empty() || path[0] != '/') {
    path = folder_.File(path);
  }
  // The "folder" case needs a directory standing where the file should go. It is created for all
  // the cases; the others do not use that path.
  mkdir(folder_.File("folder").c_str(), 0755);
  EXPECT_EQ(MessageOf([&] { AcquisitionFile file(path); }), GetParam().message);
}

// A path below /dev/null fails because a device is not a directory. A name of 300 characters
// passes the usual limit of 255 bytes and gives errno 36 on Linux, which has no text of its own
// and is shown by number.
INSTANTIATE_TEST_SUITE_P(
    Paths, FileCreation,
    ::testing::Values(CreateFailure{"MissingFolder", "missing/out.txt", "Nom de fichier incorrect"},
                      CreateFailure{"Folder", "folder", "Accès au fichier refusé"},
                      CreateFailure{"FileAsFolder", "/dev/null/out.txt", "Nom de fichier incorrect"},
                      CreateFailure{"NameTooLong", std::string(300, 'n'), "Erreur E/S 36"}),
    [](const auto& info) { return info.param.name; });

TEST_F(FileTest, FullDiskFailsTheWriteOnceAndTheCloseSaysNothingMore) {
  // /dev/full can be opened, but writes to it fail with ENOSPC.
  AcquisitionFile file("/dev/full");
  std::string message;
  // A line only fills the buffer, so the error shows up at the first batch sent. The loop offers
  // up to 1000 lines of 12 bytes to reach it.
  for (int i = 0; i < 1000 && message.empty(); ++i) {
    try {
      file.WriteLine("0123456789");
    } catch (const FileError& error) {
      message = error.Message();
      EXPECT_EQ(error.Code(), 101);
    }
  }
  EXPECT_EQ(message, "Disque plein");
  // The failure sticks: a later line raises the same message again. The close then stays silent,
  // since the error has already been reported.
  EXPECT_EQ(MessageOf([&] { file.WriteLine("more"); }), "Disque plein");
  EXPECT_NO_THROW(file.Close());
  EXPECT_FALSE(file.IsOpen());
}

TEST_F(FileTest, FullDiskAtTheCloseIsReported) {
  AcquisitionFile file("/dev/full");
  file.WriteLine("short");
  // The 7 bytes are still buffered, so the close is the first to meet the error and must throw it,
  // yet it leaves the file closed.
  EXPECT_EQ(MessageOf([&] { file.Close(); }), "Disque plein");
  EXPECT_FALSE(file.IsOpen());
}

#if !defined(_WIN32)
using test::FileSizeLimit;

TEST_F(FileTest, WriteFailingPartWayKeepsOnlyWholeLines) {
  const std::string path = folder_.File("limited.txt");
  const std::string line(28, 'x');  // 30 bytes with CR LF
  std::string message;
  for (const bool close_fails : {false, true}) {
    SCOPED_TRACE(close_fails ? "failing at the close" : "failing at a block");
    message.clear();
    {
      AcquisitionFile file(path);
      // Declared after the file, so it is destroyed before it.
      FileSizeLimit limit(1000);
      int lines = 0;
      try {
        // 1000 bytes is not a whole number of blocks nor of lines; 34 lines
        // leave the failing write to the close, 300 fill a batch.
        static_assert(300 * 30 > AcquisitionFile::kBatchSize);
        for (; lines < (close_fails ? 34 : 300); ++lines) file.WriteLine(line);
        file.Close();
      } catch (const FileError& error) {
        message = error.Message();
      }
      // When a block failed, this call closes the file that the exception left open; after a
      // failed close it must do nothing. It stands outside the try, so an exception here would
      // fail the test.
      file.Close();
    }
    EXPECT_EQ(message, "Erreur E/S 27");  // EFBIG
    const std::string bytes = ReadFileBytes(path);
    // Every line that reached the file whole is kept: 33 lines are 990 bytes.
    EXPECT_EQ(bytes.size(), 990u);
    EXPECT_EQ(SplitLines(bytes), std::vector<std::string>(bytes.size() / 30, line));
  }
}

#endif

// The message that each system error of creating or writing the file shows:
// every message a user can meet on Linux.
TEST(InOutError, MessagesAndErrnoMapping) {
  struct Row {
    int error;
    // The same errno can read differently when creating and when writing: ENOENT is a wrong file
    // name in the first case and plain "Erreur E/S 2" in the second.
    bool creating;
    std::string message;
  };
  for (const Row& row : std::vector<Row>{{ENOSPC, false, "Disque plein"},
                                         {EACCES, true, "Accès au fichier refusé"},
                                         {EPERM, true, "Accès au fichier refusé"},
                                         {EROFS, true, "Accès au fichier refusé"},
                                         {EISDIR, true, "Accès au fichier refusé"},
                                         {ENOENT, true, "Nom de fichier incorrect"},
                                         {ENOTDIR, true, "Nom de fichier incorrect"},
                                         {EMFILE, true, "Trop de fichiers ouverts"},
                                         {ENOENT, false, "Erreur E/S 2"},
                                         {EIO, false, "Erreur E/S 5"},
                                         {EDQUOT, false, "Erreur E/S 122"}}) {
    EXPECT_EQ(MessageOf([&] { RaiseInOutError(row.error, row.creating); }), row.message)
        << "errno " << row.error;
  }
}

}  // namespace
}  // namespace acq
