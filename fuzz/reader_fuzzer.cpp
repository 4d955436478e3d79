// libFuzzer entry point for every reader: LANTERNIX_FUZZ_FORMAT names the
// registry's format to fuzz. With LANTERNIX_FUZZ_LIST set, the harness
// prints each readable format's id and extensions and exits, so the runner
// needs no list of its own. Nothing is written to files.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "robustness/exercise.h"

namespace {

const lanternix::TFormat* gReader = nullptr;

void ListReaders() {
  for (const lanternix::TFormat& format : lanternix::Formats()) {
    if (!format.Reads()) continue;
    std::printf("%s", format.Id);
    for (const char* extension : format.ReadExtensions) std::printf(" %s", extension);
    std::printf("\n");
  }
  std::exit(0);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  if (std::getenv("LANTERNIX_FUZZ_LIST")) ListReaders();
  const char* id = std::getenv("LANTERNIX_FUZZ_FORMAT");
  gReader = id ? lanternix::FindFormat(id) : nullptr;
  if (!gReader || !gReader->Reads()) {
    std::fprintf(stderr, "LANTERNIX_FUZZ_FORMAT must name a readable format\n");
    std::exit(2);
  }
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  lanternix::robust::ReadAndWriteAll(*gReader, {reinterpret_cast<const char*>(data), size});
  return 0;
}
