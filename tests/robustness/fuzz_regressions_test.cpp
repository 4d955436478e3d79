// Every input that ever made a fuzzer fail, and the fuzzers' own seeds,
// replayed through the same path: its reader, every writer, every output
// read back.
#include <filesystem>

#include "robustness/exercise.h"
#include "support/test_util.h"

namespace lanternix::test {
namespace {

namespace fs = std::filesystem;

TEST(FuzzRegressions, EveryEarlierCrashAndSeedReadsAndWrites) {
  const fs::path root = fs::path(LANTERNIX_TEST_DATA).parent_path().parent_path();
  int replayed = 0;
  for (const TFormat& format : Formats()) {
    if (!format.Reads()) continue;
    for (const fs::path& dir : {fs::path(DataPath("fuzz-regressions")) / format.Id, root / "fuzz/seeds" / format.Id}) {
      if (!fs::is_directory(dir)) continue;
      for (const auto& entry : fs::directory_iterator(dir)) {
        SCOPED_TRACE(entry.path().string());
        EXPECT_NO_THROW(robust::ReadAndWriteAll(format, ReadFile(entry.path().string())));
        ++replayed;
      }
    }
  }
  EXPECT_GT(replayed, 0);
}

}  // namespace
}  // namespace lanternix::test
