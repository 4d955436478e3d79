/*
 * Writes and reads whole files through real paths in a temporary directory, and holds the results
 * and the error texts against what a user should see. Contents must come back byte for byte, and a
 * refused write must leave the former file as it was. Reading is tried on missing files,
 * directories, pipes and devices, then at the size limit, where a file and a stream of the same
 * bytes must give the same answer.
 */
#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <thread>

#include "script/errors.h"
#include "frontend/file_io.h"
#include "support/test_util.h"

namespace lanternix {
namespace {

namespace fs = std::filesystem;

TEST(FileIO, WritesByteForByteAndLeavesNoTemporaryFile) {
  test::TempDir dir;
  const std::string path = dir / "out.srt";
  // The length is given because the text holds a zero byte, where a plain C string would end: a,
  // CR, LF, NUL and FF make 5.
  const std::string bytes("a\r\n\0\xFF", 5);
  WriteFileAtomically(path, bytes);
  WriteFileAtomically(path, bytes + "more");
  EXPECT_EQ(ReadFileBytes(path), bytes + "more");
  // One entry means that neither the first write nor the one replacing it left a second file
  // beside the target.
  EXPECT_EQ(std::distance(fs::directory_iterator(dir.Path()), fs::directory_iterator{}), 1);
}

TEST(FileIO, FailuresNameThePathAndKeepTheOldFile) {
  test::TempDir dir;
  const std::string kept = dir / "kept.srt";
  test::WriteFile(kept, "old");
  // Renaming over a file needs write permission on the directory, not on the file, so a read-only
  // target must be refused in its own right.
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
  EXPECT_TRUE(test::Raises<EFileError>([&] { ReadFileBytes("/dev/zero"); }, "not a regular file"));
}

// The size limit holds for what is read, a file's or a stream's: a text of
// exactly the limit is read, one byte more is refused and named.
TEST(FileIO, InputsBeyondTheSizeLimitAreRefused) {
  test::TempDir dir;
  const std::string path = dir / "in.srt";
  const struct {
    size_t size;
    uint64_t limit;
    bool read;
  } cases[] = {{1024, 1024, true}, {1025, 1024, false}, {0, 1, true}, {70000, 65536, false}, {65536, 65536, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.size) + " bytes, limit " + std::to_string(c.limit));
    const std::string bytes(c.size, 'x');
    test::WriteFile(path, bytes);
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    // The writer needs its own thread: a pipe holds a limited amount, 65536 bytes by default on
    // Linux, so writing 70000 here would block before the reader starts.
    std::thread writer([&] {
      [[maybe_unused]] const ssize_t n = write(fds[1], bytes.data(), bytes.size());
      // Closing this end gives the reader its end of input; without it a text of exactly the
      // limit, and the draining loop below, would wait forever.
      close(fds[1]);
    });
    const std::string limit = "input size limit of " + std::to_string(c.limit) + " bytes";
    if (c.read) {
      EXPECT_EQ(ReadFileBytes(path, c.limit), bytes);
      EXPECT_EQ(ReadStreamBytes(fds[0], "standard input", c.limit), bytes);
    } else {
      EXPECT_TRUE(test::Raises<EFileError>([&] { ReadFileBytes(path, c.limit); }, "\"" + path + "\": it is larger than the " + limit));
      EXPECT_TRUE(test::Raises<EFileError>([&] { ReadStreamBytes(fds[0], "standard input", c.limit); },
                                           "\"standard input\": it is larger than the " + limit));
    }
    // What the reader left is taken, so the writer ends without SIGPIPE.
    for (char rest[4096]; read(fds[0], rest, sizeof rest) > 0;) {
    }
    close(fds[0]);
    writer.join();
  }
}

}  // namespace
}  // namespace lanternix
