/*
 * Writes and reads files in a temporary directory to check that a write replaces the whole file or
 * leaves the old one alone, and that what cannot be read or written raises EFileError with a
 * telling text.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>

#include "script/errors.h"
#include "frontend/file_io.h"
#include "support/test_util.h"

namespace lanternix {
namespace {

namespace fs = std::filesystem;

TEST(FileIO, WritesByteForByteAndLeavesNoTemporaryFile) {
  test::TempDir dir;
  const std::string path = dir / "out.srt";
  // The length is given because the bytes hold a NUL, where the literal would otherwise end.
  const std::string bytes("a\r\n\0\xFF", 5);
  WriteFileAtomically(path, bytes);
  WriteFileAtomically(path, bytes + "more");
  EXPECT_EQ(ReadFileBytes(path), bytes + "more");
  EXPECT_EQ(std::distance(fs::directory_iterator(dir.Path()), fs::directory_iterator{}), 1);
}

TEST(FileIO, FailuresNameThePathAndKeepTheOldFile) {
  test::TempDir dir;
  const std::string kept = dir / "kept.srt";
  test::WriteFile(kept, "old");
  // POSIX rename replaces even a read-only file if its directory is writable; a refusal is
  // expected here all the same.
  chmod(kept.c_str(), 0444);
  EXPECT_TRUE(test::Raises<EFileError>([&] { WriteFileAtomically(kept, "new"); }, kept));
  EXPECT_EQ(test::ReadFile(kept), "old");
  EXPECT_TRUE(test::Raises<EFileError>([&] { WriteFileAtomically(dir / "no/such/dir.srt", "x"); }, "Cannot create"));
  EXPECT_TRUE(test::Raises<EFileError>([&] { WriteFileAtomically(dir.Path().string(), "x"); }, "directory"));
  EXPECT_TRUE(test::Raises<EFileError>([&] { ReadFileBytes(dir / "missing.srt"); }, "missing.srt"));
  EXPECT_TRUE(test::Raises<EFileError>([&] { ReadFileBytes(dir.Path().string()); }, "Is a directory"));
  // A pipe with no writer would block open() and read() forever.
  const std::string fifo = dir / "pipe.srt";
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  EXPECT_TRUE(test::Raises<EFileError>([&] { ReadFileBytes(fifo); }, "not a regular file"));
  // Reading /dev/zero would find no end, so it must be refused by its type.
  EXPECT_TRUE(test::Raises<EFileError>([&] { ReadFileBytes("/dev/zero"); }, "not a regular file"));
}

}  // namespace
}  // namespace lanternix
