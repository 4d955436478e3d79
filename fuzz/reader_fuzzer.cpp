// libFuzzer entry point for one reader, chosen at build time by
// LANTERNIX_FUZZ_READER. Outputs go to a private directory under TMPDIR,
// removed when the run ends normally.
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

#include "robustness/exercise.h"

namespace {

struct TOutDir {
  std::string Path;
  TOutDir() {
    std::string pattern = (std::filesystem::temp_directory_path() / "lanternix-fuzz-XXXXXX").string();
    if (!mkdtemp(pattern.data())) std::abort();
    Path = pattern;
  }
  ~TOutDir() {
    std::error_code ec;
    std::filesystem::remove_all(Path, ec);
  }
};

const lanternix::robust::TReaderEntry& Reader() {
  static const auto* reader = lanternix::robust::FindReader(LANTERNIX_FUZZ_READER);
  if (!reader) std::abort();
  return *reader;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static TOutDir outDir;
  lanternix::robust::ReadAndWriteAll(Reader(), {reinterpret_cast<const char*>(data), size}, outDir.Path);
  return 0;
}
