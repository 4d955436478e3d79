// The program under the limits a shell's ulimit sets, in a child held to
// them: out of memory fails the one file, with a word, and the batch goes
// on; a parallel batch that the limits leave no room for all its threads
// runs on fewer, says so, and writes what a serial run writes.
#include <sys/resource.h>
#include <unistd.h>

#include <filesystem>
#include <map>
#include <ostream>
#include <string>
#include <vector>

#include "script/time_value.h"
#include "support/test_util.h"

namespace lanternix::test {
namespace {

namespace fs = std::filesystem;

// The sanitizer build, whose runtime the limits reach too.
#if defined(__SANITIZE_ADDRESS__)
constexpr bool kAddressSanitizer = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool kAddressSanitizer = true;
#else
constexpr bool kAddressSanitizer = false;
#endif
#else
constexpr bool kAddressSanitizer = false;
#endif

// AddressSanitizer reserves terabytes of address space for its shadow memory.
constexpr const char* kShadowMemory = "AddressSanitizer's shadow memory does not start under a memory limit";

constexpr uint64_t kMiB = uint64_t{1} << 20;

// An entry a second, each lasting half of it.
std::string SubRip(int entries) {
  std::string text;
  for (int32_t n = 1; n <= entries; ++n)
    text += std::to_string(n) + "\r\n" + ClockText(n * 1000, kCommaClock) + " --> " +
            ClockText(n * 1000 + 500, kCommaClock) + "\r\nThe harbour light was out again\r\n\r\n";
  return text;
}

// The files a run wrote, by name, with their bytes.
std::map<std::string, std::string> Outputs(const std::string& dir) {
  std::map<std::string, std::string> outputs;
  for (const auto& file : fs::directory_iterator(dir)) outputs[file.path().filename().string()] = ReadFile(file.path());
  return outputs;
}

// Names of many one-entry files in dir, made there.
std::vector<std::string> SmallFiles(const TempDir& dir, int count) {
  fs::create_directory(dir / "in");
  std::vector<std::string> paths;
  for (int i = 0; i < count; ++i) {
    paths.push_back(dir / ("in/f" + std::to_string(i) + ".srt"));
    WriteFile(paths.back(), "1\r\n00:00:01,000 --> 00:00:02,000\r\nFile " + std::to_string(i) + "\r\n\r\n");
  }
  return paths;
}

std::vector<std::string> Joined(std::vector<std::string> args, const std::vector<std::string>& files) {
  args.insert(args.end(), files.begin(), files.end());
  return args;
}

// A 40 MB file needs three times what the limit leaves; the small one
// beside it, and the program itself, fit.
TEST(ResourceLimits, OutOfMemoryFailsThatFileAndTheBatchGoesOn) {
  if (kAddressSanitizer) GTEST_SKIP() << kShadowMemory;
  TempDir dir;
  const std::string big = dir / "big.srt", small = dir / "small.srt";
  WriteFile(big, SubRip(600000));
  ASSERT_GT(fs::file_size(big), 40 * kMiB);
  WriteFile(small, SubRip(2));
  const RunResult r =
      RunCliUnderLimits({"-q", "-o", dir / "out", big, small}, {{RLIMIT_AS, 100 * kMiB}});
  EXPECT_EQ(r.ExitCode, 1) << r.Err;
  EXPECT_NE(r.Err.find("Not enough memory to convert " + big + "\r\n"), std::string::npos) << r.Err;
  EXPECT_EQ(Outputs(dir / "out"), (std::map<std::string, std::string>{{"small.srt", SubRip(2)}}));
}

struct TThreadsCase {
  const char* Limit;
  ResourceLimit Held;
  int Files;
  const char* Jobs;
  const char* Formats;
  const char* WantNote;
  const char* NotUnderSanitizer;  // why the sanitizer build cannot run under the limit, or nullptr
};

// Under ulimit -v 1000000, 64 threads took more than the limit with their
// stacks and heaps: a thread that could not start ended the program. Under
// ulimit -n 16 the files read ahead took the descriptors the outputs needed.
// Under ulimit -u 1 no thread starts at all.
const TThreadsCase kThreadsCases[] = {
    {"memory", {RLIMIT_AS, 1000000 * uint64_t{1024}}, 100, "64", "srt",
     ", not 64: the memory the process may take holds no more", kShadowMemory},
    {"descriptors", {RLIMIT_NOFILE, 16}, 300, "1024", "srt,vtt,ssa,ass",
     ", not 300: the process may open only 16 files at once", nullptr},
    {"processes", {RLIMIT_NPROC, 1}, 8, "4", "srt", "Converting on one thread, not 4: no more threads could start (",
     "LeakSanitizer stops the program at its end with a thread of its own"},
};

void PrintTo(const TThreadsCase& c, std::ostream* os) { *os << c.Limit; }

class ResourceLimitsThreads : public ::testing::TestWithParam<TThreadsCase> {};

TEST_P(ResourceLimitsThreads, ABatchRunsOnTheThreadsThereIsRoomFor) {
  const TThreadsCase& c = GetParam();
  if (kAddressSanitizer && c.NotUnderSanitizer) GTEST_SKIP() << c.NotUnderSanitizer;
  TempDir dir;
  fs::permissions(dir.Path(), fs::perms::all);  // for nobody's outputs
  const std::vector<std::string> files = SmallFiles(dir, c.Files);
  const RunResult serial = RunCli(Joined({"-q", "-j", "1", "-t", c.Formats, "-o", dir / "serial"}, files));
  ASSERT_EQ(serial.ExitCode, 0) << serial.Err;
  const RunResult limited =
      RunCliUnderLimits(Joined({"-q", "-j", c.Jobs, "-t", c.Formats, "-o", dir / "limited"}, files), {c.Held});
  if (limited.ExitCode == 127 && geteuid() == 0) GTEST_SKIP() << "nobody may not run " << LANTERNIX_CLI;
  EXPECT_EQ(limited.ExitCode, 0) << limited.Err;
  EXPECT_NE(limited.Err.find(c.WantNote), std::string::npos) << limited.Err;
  EXPECT_EQ(Outputs(dir / "limited"), Outputs(dir / "serial"));
}

INSTANTIATE_TEST_SUITE_P(Limits, ResourceLimitsThreads, ::testing::ValuesIn(kThreadsCases),
                         [](const auto& param) { return std::string(param.param.Limit); });

}  // namespace
}  // namespace lanternix::test
