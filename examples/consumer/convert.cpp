// convert IN FORMAT OUT: IN read by its extension or content, OUT written in FORMAT.
#include <cstdio>
#include <lanternix/lanternix.h>

int main(int argc, char** argv) {
  if (argc != 4) {
    std::fprintf(stderr, "usage: convert IN FORMAT OUT\n");
    return 2;
  }
  try {
    const auto doc = lanternix::api::Document::ReadFile(argv[1]);
    for (const auto& d : doc.Diagnostics()) std::fprintf(stderr, "%s\n", d.Text().c_str());
    lanternix::api::WriteFileAtomically(argv[3], doc.Write(argv[2]).Bytes);
  } catch (const lanternix::api::Error& e) {
    std::fprintf(stderr, "convert: %s\n", e.what());
    return 1;
  }
  return 0;
}
