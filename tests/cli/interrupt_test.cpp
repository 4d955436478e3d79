// A run stopped part way, by Ctrl-C, kill or kill -9: every earlier output is
// either as it was or completely converted, keeps its mode, and no temporary
// file is left once the next run has written to the directory.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "support/test_util.h"

namespace lanternix::test {
namespace {

namespace fs = std::filesystem;

constexpr int kInputs = 120;
const std::string kEarlier = "an earlier output\r\n";

// Long enough that a run over kInputs of them is stopped well inside, once
// its first output is in place.
std::string LongSrt(int entries = 12000) {
  std::string text;
  for (int i = 0; i < entries; ++i)
    text += std::to_string(i + 1) + "\r\n" + "00:" + std::to_string(10 + i / 60 % 50) + ":" +
            std::to_string(10 + i % 50) + ",000 --> 00:" + std::to_string(10 + i / 60 % 50) + ":" +
            std::to_string(10 + i % 50) + ",900\r\nLine " + std::to_string(i) + "\r\n\r\n";
  return text;
}

mode_t ModeOf(const std::string& path) {
  struct stat st{};
  ::stat(path.c_str(), &st);
  return st.st_mode & 07777;
}

// Outputs are written in file order: the first replaced means the run is
// writing. Ten seconds at most, lest a run that writes nothing hang the test.
void WaitForFirstOutput(const std::string& path) {
  for (int waited = 0; waited < 10000; ++waited) {
    std::error_code ec;
    if (fs::file_size(path, ec) != kEarlier.size() && !ec) return;
    ::usleep(1000);
  }
}

// Exited, or no longer there: /proc says "Z" once it is only waiting to be reaped.
bool Ended(int pid) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
  std::string stat;
  std::getline(in, stat);
  const size_t close = stat.rfind(')');
  return close == std::string::npos || stat.size() < close + 3 || stat[close + 2] == 'Z';
}

std::vector<std::string> Temporaries(const std::string& dir) {
  std::vector<std::string> found;
  for (const auto& entry : fs::directory_iterator(dir))
    if (entry.path().filename().string().starts_with(".lanternix-")) found.push_back(entry.path().string());
  return found;
}

TEST(CliInterrupt, StoppedRunsLoseNothingAndTheNextRunLeavesNoDebris) {
  const struct {
    const char* name;
    int signal;
    int wantExit;
    bool logged;  // SIGKILL leaves no time to log
  } cases[] = {
      {"Ctrl-C", SIGINT, 130, true},
      {"kill", SIGTERM, 143, true},
      {"kill -9", SIGKILL, 128 + SIGKILL, false},
  };
  const std::string source = LongSrt();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir root;
    const std::string d = root.Path().string();
    fs::create_directories(d + "/out");
    fs::create_directories(d + "/ref");
    std::vector<std::string> args = {"-q", "-o", d + "/out"};
    for (int i = 0; i < kInputs; ++i) {
      const std::string name = "part" + std::to_string(i);
      WriteFile(d + "/" + name + ".srt", source);
      WriteFile(d + "/out/" + name + ".srt", kEarlier);
      ::chmod((d + "/out/" + name + ".srt").c_str(), 0600);
      args.push_back(d + "/" + name + ".srt");
    }
    ASSERT_EQ(RunCli({"-q", "-o", d + "/ref", d + "/part0.srt"}).ExitCode, 0);
    const std::string converted = ReadFile(d + "/ref/part0.srt");

    const RunResult r = RunCli(args, [&](int pid) {
      WaitForFirstOutput(d + "/out/part0.srt");
      ::kill(pid, c.signal);
    });
    EXPECT_EQ(r.ExitCode, c.wantExit) << r.Err;
    if (c.logged) {
      EXPECT_NE(r.Err.find("the run was interrupted"), std::string::npos) << r.Err;
      EXPECT_TRUE(Temporaries(d + "/out").empty());
    }
    int reached = 0;
    for (int i = 0; i < kInputs; ++i) {
      const std::string out = d + "/out/part" + std::to_string(i) + ".srt";
      const std::string bytes = ReadFile(out);
      EXPECT_TRUE(bytes == kEarlier || bytes == converted) << out;
      EXPECT_EQ(ModeOf(out), 0600u) << out;
      reached += bytes == converted;
    }
    EXPECT_LT(reached, kInputs) << "the run ended before the signal";

    // The next run writing there removes what the killed one left, and what
    // one killed long ago left under an earlier version's name.
    WriteFile(d + "/out/.lanternix-123456.tmp", "partial");
    const timespec longAgo[2] = {{1000000000, 0}, {1000000000, 0}};
    ::utimensat(AT_FDCWD, (d + "/out/.lanternix-123456.tmp").c_str(), longAgo, 0);
    WriteFile(d + "/small.srt", "1\r\n00:00:01,000 --> 00:00:02,000\r\nHi\r\n\r\n");
    EXPECT_EQ(RunCli({"-q", "-o", d + "/out", d + "/small.srt"}).ExitCode, 0);
    EXPECT_TRUE(Temporaries(d + "/out").empty());
  }
}

// An output of megabytes goes to its temporary file part by part while it
// is built; a run stopped then leaves the file it would replace as it was.
TEST(CliInterrupt, AnOutputStoppedWhileItIsWrittenLeavesNothing) {
  for (const int signal : {SIGINT, SIGTERM}) {
    SCOPED_TRACE(strsignal(signal));
    TempDir root;
    const std::string d = root.Path().string();
    fs::create_directories(d + "/out");
    WriteFile(d + "/long.srt", LongSrt(400000));
    WriteFile(d + "/out/long.srt", kEarlier);
    const RunResult r = RunCli({"-q", "-o", d + "/out", d + "/long.srt"}, [&](int pid) {
      for (int waited = 0; waited < 20000; ++waited) {
        const std::vector<std::string> temporaries = Temporaries(d + "/out");
        std::error_code ec;
        if (!temporaries.empty() && fs::file_size(temporaries.front(), ec) > 0 && !ec) break;
        ::usleep(500);
      }
      ::kill(pid, signal);
    });
    EXPECT_EQ(r.ExitCode, 128 + signal) << r.Err;
    EXPECT_EQ(ReadFile(d + "/out/long.srt"), kEarlier);
    EXPECT_TRUE(Temporaries(d + "/out").empty());
  }
}

// A second signal during the orderly stop ends the run at once, and still
// no temporary file is left: those written ahead on the other threads, and
// the log's, are the handlers' to remove as much as the one in order.
TEST(CliInterrupt, ASecondSignalDuringTheStopLeavesNoTemporaryFile) {
  const std::string source = LongSrt(100000);
  for (const int second : {SIGTERM, SIGINT}) {
    SCOPED_TRACE(strsignal(second));
    TempDir root;
    const std::string d = root.Path().string();
    fs::create_directories(d + "/out");
    std::vector<std::string> args = {"-q", "-j", "4", "-t", "srt,ssa,vtt", "-o", d + "/out", "--log", d + "/out/log.txt"};
    for (int i = 0; i < 8; ++i) {
      WriteFile(d + "/part" + std::to_string(i) + ".srt", source);
      args.push_back(d + "/part" + std::to_string(i) + ".srt");
    }
    size_t seen = 0;
    const RunResult r = RunCli(args, [&](int pid) {
      for (int waited = 0; waited < 20000 && seen < 3; ++waited) {
        seen = Temporaries(d + "/out").size();
        ::usleep(500);
      }
      ::kill(pid, SIGTERM);
      // Sent again until the run is gone: signals pending at once are
      // one, and the first may wait for a thread to come back from a flush.
      for (int sent = 0; sent < 500 && !Ended(pid); ++sent) {
        ::usleep(1000);
        ::kill(pid, second);
      }
    });
    EXPECT_GE(seen, 3u) << "the run wrote too few outputs at once to show it";
    // The status is the first signal's, and when both were pending at once the lower one is taken first.
    EXPECT_TRUE(r.ExitCode == 128 + SIGTERM || r.ExitCode == 128 + second) << r.ExitCode << r.Err;
    EXPECT_NE(r.Err.find("interrupted, stopped at once"), std::string::npos) << "the stop ended before the second signal";
    EXPECT_TRUE(Temporaries(d + "/out").empty()) << r.Err;
  }
}

}  // namespace
}  // namespace lanternix::test
