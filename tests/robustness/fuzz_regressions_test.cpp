// Every input that ever made a fuzzer fail, replayed through the same path:
// its reader, every writer, every output read back.
#include <filesystem>

#include "robustness/exercise.h"
#include "support/test_util.h"

namespace lanternix::test {
namespace {

namespace fs = std::filesystem;

TEST(FuzzRegressions, EveryEarlierCrashNowReadsAndWrites) {
  int replayed = 0;
  TempDir out;
  for (const auto& reader : robust::Readers()) {
    fs::path dir = DataPath(std::string("fuzz-regressions/") + reader.Name);
    if (!fs::is_directory(dir)) continue;
    for (const auto& entry : fs::directory_iterator(dir)) {
      SCOPED_TRACE(entry.path().string());
      EXPECT_NO_THROW(robust::ReadAndWriteAll(reader, ReadFile(entry.path().string()), out.Path().string()));
      ++replayed;
    }
  }
  if (replayed == 0) GTEST_SKIP() << "no fuzz regression fixtures yet";
}

}  // namespace
}  // namespace lanternix::test
