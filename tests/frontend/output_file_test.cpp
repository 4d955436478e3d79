/*
 * Checks that an output leaves the earlier file whole until Commit, whatever ends the run before
 * that. The tests put known bytes under a name, let a TOutputFile work beside them, then look at
 * the bytes, the mode and the other names left in the directory. For runs ended by a signal, a
 * forked child does the writing and reports over a pipe when the parent may strike. The last tests
 * cover the sweep of temporary files left by runs that are gone.
 */
#include "frontend/output_file.h"

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <ctime>
#include <filesystem>
#include <string>
#include <vector>

#include "support/test_util.h"

namespace lanternix::test {
namespace {

namespace fs = std::filesystem;

const std::string kEarlier = "earlier output\r\n";

mode_t ModeOf(const std::string& path) {
  struct stat st{};
  EXPECT_EQ(::stat(path.c_str(), &st), 0) << path;
  // The mask drops the file type bits, so the result compares with plain modes such as 0600.
  return st.st_mode & 07777;
}

// The names in dir other than the ones given.
std::vector<std::string> Debris(const TempDir& dir, const std::vector<std::string>& expected) {
  std::vector<std::string> rest;
  for (const auto& entry : fs::directory_iterator(dir.Path())) {
    const std::string name = entry.path().filename().string();
    if (std::find(expected.begin(), expected.end(), name) == expected.end()) rest.push_back(name);
  }
  return rest;
}

timespec Now() {
  timespec now{};
  clock_gettime(CLOCK_REALTIME, &now);
  return now;
}

TEST(OutputFile, ReplacesOnlyOnCommitAndKeepsTheMode) {
  // A umask of 022 would strip group write from 0664 at creation, so that mode survives only if it
  // is set explicitly.
  for (const mode_t mode : {0600, 0640, 0664}) {
    TempDir dir;
    const std::string path = dir / "out.srt";
    WriteFile(path, kEarlier);
    ASSERT_EQ(::chmod(path.c_str(), mode), 0);
    {
      TOutputFile out(path);
      out.Append("new ");
      out.Append("text");
      EXPECT_EQ(ReadFile(path), kEarlier);
      EXPECT_EQ(ModeOf(dir / Debris(dir, {"out.srt"}).at(0)), mode) << "the temporary file is as private";
      out.Commit();
    }
    EXPECT_EQ(ReadFile(path), "new text");
    EXPECT_EQ(ModeOf(path), mode);
    EXPECT_TRUE(Debris(dir, {"out.srt"}).empty());
  }
}

TEST(OutputFile, AnOutputNotCommittedLeavesTheEarlierFile) {
  TempDir dir;
  const std::string path = dir / "out.srt";
  WriteFile(path, kEarlier);
  {
    TOutputFile out(path);
    out.Append("partial");
  }
  EXPECT_EQ(ReadFile(path), kEarlier);
  EXPECT_TRUE(Debris(dir, {"out.srt"}).empty());
}

TEST(OutputFile, StopsAtTheSizeLimit) {
  TempDir dir;
  const std::string path = dir / "out.srt";
  WriteFile(path, kEarlier);
  {
    // Ten bytes fill the limit exactly and are accepted; the eleventh raises.
    TOutputFile out(path, 10);
    out.Append("0123456789");
    EXPECT_TRUE(Raises<EOutputTooLarge>([&] { out.Append("x"); }, "larger than the limit of 10 bytes"));
  }
  EXPECT_EQ(ReadFile(path), kEarlier);
  EXPECT_TRUE(Debris(dir, {"out.srt"}).empty());
}

// By the mode bits, so also for root, who could write over them.
TEST(OutputFile, RefusesDirectoriesAndReadOnlyFiles) {
  TempDir dir;
  const std::string readOnly = dir / "kept.srt";
  WriteFile(readOnly, kEarlier);
  ASSERT_EQ(::chmod(readOnly.c_str(), 0444), 0);
  fs::create_directory(dir / "sub.srt");
  EXPECT_TRUE(Raises<EFileError>([&] { TOutputFile out(readOnly); }, "Permission denied"));
  EXPECT_TRUE(Raises<EFileError>([&] { TOutputFile out(dir / "sub.srt"); }, "Is a directory"));
  EXPECT_EQ(ReadFile(readOnly), kEarlier);
  EXPECT_TRUE(Debris(dir, {"kept.srt", "sub.srt"}).empty());
}

// A child starts replacing path, says so on the pipe, then does what
// afterwards says while the parent signals it.
pid_t StartWriter(const std::string& path, bool catchInterruptions, void (*afterwards)(TOutputFile&)) {
  int ready[2];
  if (::pipe(ready) != 0) return -1;
  const pid_t child = ::fork();
  // The child leaves by _exit on each path: it must not return into the test runner, nor run the
  // destructor of the caller's TempDir while the parent still uses the directory.
  if (child == 0) {
    if (catchInterruptions) CatchInterruptions();
    try {
      // Declared inside the try, so an exception destroys it before the handler calls _exit.
      TOutputFile out(path);
      out.Append("the first half of the new text");
      // Sent after the first Append, so the parent's signal finds an output under way.
      [[maybe_unused]] const ssize_t n = ::write(ready[1], "x", 1);
      afterwards(out);
      out.Commit();
    } catch (const EInterrupted&) {
      ::_exit(InterruptExitStatus());
    } catch (...) {
      ::_exit(99);
    }
    ::_exit(0);
  }
  char byte = 0;
  [[maybe_unused]] const ssize_t n = ::read(ready[0], &byte, 1);
  ::close(ready[0]);
  ::close(ready[1]);
  return child;
}

// Has no end of its own: an exception from Append or the end of the process stops it.
void KeepWriting(TOutputFile& out) {
  for (;;) {
    out.Append("more ");
    ::usleep(1000);
  }
}

// A step that never looks at the interruption, such as a long build.
void SitInALongStep(TOutputFile&) {
  // sleep returns early once a signal handler has run; the loop sleeps again, so the writer does
  // not go on to Commit.
  for (;;) ::sleep(30);
}

// Waits for the child and gives its end as a shell would. SIGTERM is 15, so a child killed by it
// gives 128 + 15 = 143, the same as one that exits with 143 itself.
int Status(pid_t child) {
  int status = 0;
  ::waitpid(child, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

TEST(OutputFile, InterruptedWriterRemovesItsTemporaryFileAndExitsWithTheSignal) {
  struct Case {
    const char* name;
    int signal;
    int signals;  // a second one ends the run at once
    void (*afterwards)(TOutputFile&);
    int wantStatus;
  };
  const Case cases[] = {
      {"SIGINT while writing", SIGINT, 1, KeepWriting, 130},
      {"SIGTERM while writing", SIGTERM, 1, KeepWriting, 143},
      {"SIGTERM twice in a long step", SIGTERM, 2, SitInALongStep, 143},
      {"SIGINT in a long step: ended after the grace time", SIGINT, 1, SitInALongStep, 130},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    const std::string path = dir / "out.srt";
    WriteFile(path, kEarlier);
    ASSERT_EQ(::chmod(path.c_str(), 0600), 0);
    const pid_t child = StartWriter(path, true, c.afterwards);
    ASSERT_GT(child, 0);
    // Equal signals still pending merge into one, so the pause keeps two apart. The child is not
    // reaped before Status, so its pid stays its own even if the first signal ended it.
    for (int k = 0; k < c.signals; ++k) {
      ::kill(child, c.signal);
      ::usleep(20000);
    }
    EXPECT_EQ(Status(child), c.wantStatus);
    EXPECT_EQ(ReadFile(path), kEarlier);
    EXPECT_EQ(ModeOf(path), 0600u);
    EXPECT_EQ(Debris(dir, {"out.srt"}), std::vector<std::string>{});
  }
}

TEST(OutputFile, TheNextRunRemovesWhatAKilledWriterLeft) {
  TempDir dir;
  const std::string path = dir / "out.srt";
  WriteFile(path, kEarlier);
  ASSERT_EQ(::chmod(path.c_str(), 0600), 0);
  // SIGKILL cannot be caught, so no destructor runs and the temporary file stays for the sweep.
  const pid_t child = StartWriter(path, false, SitInALongStep);
  ASSERT_GT(child, 0);
  ::kill(child, SIGKILL);
  EXPECT_EQ(Status(child), 128 + SIGKILL);
  const std::vector<std::string> left = Debris(dir, {"out.srt"});
  ASSERT_EQ(left.size(), 1u);
  ::usleep(20000);  // file times tick coarsely
  EXPECT_EQ(RemoveStaleTemporaries(dir.Path().string(), Now()), std::vector<std::string>{dir / left[0]});
  EXPECT_EQ(ReadFile(path), kEarlier);
  EXPECT_EQ(ModeOf(path), 0600u);
  {
    TOutputFile out(path);
    out.Append("next run");
    out.Commit();
  }
  EXPECT_EQ(ModeOf(path), 0600u);
  EXPECT_TRUE(Debris(dir, {"out.srt"}).empty());
}

TEST(RemoveStaleTemporaries, RemovesOnlyOurOldFilesOfRunsThatAreGone) {
  const pid_t gone = ::fork();
  if (gone == 0) ::_exit(0);
  // Reaped at once, so the pid in the dead names belongs to no process when the sweep runs.
  Status(gone);
  const std::string live = std::to_string(::getppid());
  const std::string dead = std::to_string(gone);
  TempDir dir;
  // The flag says whether the sweep must remove the file. The names after the two live ones each
  // miss the pattern in one way: no number, no leading dot, a further extension, a doubled dash.
  const std::vector<std::pair<std::string, bool>> old = {
      {".lanternix-123456.tmp", true},  // an earlier version's name
      {".lanternix-" + dead + "-42.tmp", true},
      {".lanternix-" + live + "-42.tmp", false},  // a run still going
      {".lanternix-" + std::to_string(::getpid()) + "-7.tmp", false},
      {".lanternix-x.tmp", false},
      {"lanternix-123.tmp", false},
      {".lanternix-123.tmp.srt", false},
      {".lanternix--1.tmp", false},
      {"movie.srt", false},
  };
  for (const auto& [name, _] : old) WriteFile(dir / name, "x");
  fs::create_directory(dir / ".lanternix-99.tmp");
  ::usleep(20000);
  // Splits the files by time: those above are older than the run, the one below is newer and must
  // stay although its pid is gone.
  const timespec runStart = Now();
  ::usleep(20000);
  WriteFile(dir / (".lanternix-" + dead + "-43.tmp"), "written during this run");
  std::vector<std::string> want;
  for (const auto& [name, removed] : old)
    if (removed) want.push_back(dir / name);
  std::vector<std::string> got = RemoveStaleTemporaries(dir.Path().string(), runStart);
  // A directory is listed in no fixed order, so both lists are sorted before they are compared.
  std::sort(got.begin(), got.end());
  std::sort(want.begin(), want.end());
  EXPECT_EQ(got, want);
  for (const auto& [name, removed] : old) EXPECT_EQ(fs::exists(dir / name), !removed) << name;
  EXPECT_TRUE(fs::exists(dir / (".lanternix-" + dead + "-43.tmp")));
  EXPECT_TRUE(fs::is_directory(dir / ".lanternix-99.tmp"));
}

}  // namespace
}  // namespace lanternix::test
