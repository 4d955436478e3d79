// File-system faults met through the command line. Each is logged, the exit
// status tells, the rest of the batch is still converted, and no source or
// earlier output is lost. Permission faults do not bite root, so as root the
// program runs as nobody; the full disk is a small tmpfs mounted in a private
// mount namespace.
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <iostream>
#include <map>
#include <set>

#include "script/time_value.h"
#include "support/test_util.h"

namespace lanternix::test {
namespace {

namespace fs = std::filesystem;

constexpr uid_t kNobody = 65534;
const std::string kEarlier = "earlier output\r\n";

std::string SrtOf(int entries) {
  std::vector<std::string> lines;
  for (int i = 0; i < entries; ++i) {
    const int32_t start = i * 2000;
    const std::string times = ClockText(start, kCommaClock) + " --> " + ClockText(start + 500, kCommaClock);
    lines.insert(lines.end(), {std::to_string(i + 1), times, "Line number " + std::to_string(i + 1), ""});
  }
  return CrLf(lines);
}

enum class TNeeds { Nothing, Permissions, Tmpfs };

// One case's tree: sources in src/, outputs in out/ (or the directory -o
// names), and what the program is run with.
struct TSandbox {
  TempDir Root;
  std::string OutDir = Root / "out";
  std::vector<std::string> Inputs;
  std::map<std::string, std::string> Stage;  // files put in the tmpfs before the run

  std::string Src(const std::string& name) const { return Root / ("src/" + name); }
  std::string Out(const std::string& name) const { return OutDir + "/" + name; }
  std::string Expand(std::string text) const {
    for (auto [key, value] : {std::pair<std::string, std::string>{"{src}", Root / "src"}, {"{out}", OutDir}})
      for (size_t at; (at = text.find(key)) != std::string::npos;) text.replace(at, key.size(), value);
    return text;
  }
};

struct TFaultCase {
  const char* Fault;
  TNeeds Needs;
  std::function<void(TSandbox&)> Arrange;  // makes the fault and lists the inputs
  int WantExit;
  const char* WantLog;                     // {src} and {out} stand for the directories
  std::vector<std::string> Intact;         // files whose bytes must survive the run
  std::vector<std::string> WantOutputs;    // the output directory afterwards, exactly
  bool GoodConverted;                      // the batch's sound file was written
};

void WriteEarlier(TSandbox& b, const std::string& name) { WriteFile(b.Out(name), kEarlier); }

const TFaultCase kFaults[] = {
    {"missing input", TNeeds::Nothing,
     [](TSandbox& b) { b.Inputs = {b.Src("missing.srt"), b.Src("good.srt")}; },
     1, "Cannot read \"{src}/missing.srt\": No such file or directory", {}, {"good.srt"}, true},
    {"input is a directory", TNeeds::Nothing,
     [](TSandbox& b) {
       fs::create_directory(b.Src("folder.srt"));
       b.Inputs = {b.Src("folder.srt"), b.Src("good.srt")};
     },
     1, "Cannot read \"{src}/folder.srt\": it is a folder; add -r (--recursive) to convert the files in it", {},
     {"good.srt"}, true},
    {"unreadable input", TNeeds::Permissions,
     [](TSandbox& b) {
       WriteFile(b.Src("secret.srt"), SrtOf(1));
       fs::permissions(b.Src("secret.srt"), fs::perms::none);
       b.Inputs = {b.Src("secret.srt"), b.Src("good.srt")};
     },
     1, "Cannot read \"{src}/secret.srt\": Permission denied", {"{src}/secret.srt"}, {"good.srt"}, true},
    {"output directory cannot be created", TNeeds::Nothing,
     [](TSandbox& b) {
       fs::remove(b.OutDir);
       b.OutDir = b.Src("good.srt") + "/out";  // below a file: parents cannot help
       b.Inputs = {b.Src("good.srt")};
     },
     2, "Failed to create output directory!", {}, {}, false},
    {"read-only output directory", TNeeds::Permissions,
     [](TSandbox& b) {
       WriteEarlier(b, "good.srt");
       fs::permissions(b.OutDir, fs::perms::owner_read | fs::perms::owner_exec);
       b.Inputs = {b.Src("good.srt")};
     },
     1, "Cannot create \"{out}/good.srt\": Permission denied", {"{out}/good.srt"}, {"good.srt"}, false},
    {"existing read-only output file", TNeeds::Permissions,
     [](TSandbox& b) {
       WriteFile(b.Src("kept.srt"), SrtOf(1));
       WriteEarlier(b, "kept.srt");
       fs::permissions(b.Out("kept.srt"), fs::perms::owner_read);
       b.Inputs = {b.Src("kept.srt"), b.Src("good.srt")};
     },
     1, "\"{out}/kept.srt\": Permission denied", {"{out}/kept.srt"}, {"good.srt", "kept.srt"}, true},
    {"full disk", TNeeds::Tmpfs,
     [](TSandbox& b) {
       WriteFile(b.Src("big.srt"), SrtOf(4000));
       b.Stage["big.srt"] = kEarlier;
       b.Inputs = {b.Src("big.srt"), b.Src("good.srt")};
     },
     1, "Cannot write \"{out}/big.srt\": No space left on device", {"{out}/big.srt"}, {"big.srt", "good.srt"}, true},
};

bool IsRoot() { return geteuid() == 0; }

std::vector<std::string> DropPrivileges() {
  if (!IsRoot()) return {};
  return {"setpriv", "--reuid=" + std::to_string(kNobody), "--regid=" + std::to_string(kNobody),
          "--clear-groups", "--"};
}

// Mounts a 64 KiB tmpfs on the output directory in a private namespace,
// copies the staged files in, runs, and copies what is left to snapshot.
std::vector<std::string> OnTmpfs(const TSandbox& b, const std::string& stage, const std::string& snapshot) {
  const std::string mountThenRun = "mount -t tmpfs -o size=64k,mode=0777 tmpfs \"$1\" || exit 101; shift; exec \"$@\"";
  const std::string copyRunCopy =
      "out=$1 stage=$2 snap=$3; shift 3; cp -R \"$stage\"/. \"$out\"/ || exit 100; "
      "\"$@\"; rc=$?; cp -R \"$out\"/. \"$snap\"/ || exit 100; exit $rc";
  std::vector<std::string> argv{"unshare", IsRoot() ? "-m" : "-rm", "sh", "-c", mountThenRun, "sh", b.OutDir};
  for (const auto& a : DropPrivileges()) argv.push_back(a);
  argv.insert(argv.end(), {"sh", "-c", copyRunCopy, "sh", b.OutDir, stage, snapshot});
  return argv;
}

bool CanMountTmpfs() {
  TempDir probe;
  return Run({"unshare", IsRoot() ? "-m" : "-rm", "sh", "-c", "mount -t tmpfs -o size=64k tmpfs \"$1\"", "sh",
              probe.Path().string()}).ExitCode == 0;
}

// Why a case cannot run here, or nothing when it can.
std::string Unsupported(TNeeds needs) {
  if (needs == TNeeds::Permissions && IsRoot() && !HaveProgram("setpriv"))
    return "running as root without setpriv, so permissions do not bite";
  if (needs == TNeeds::Tmpfs && (!HaveProgram("unshare") || !CanMountTmpfs()))
    return "cannot mount a tmpfs in a private mount namespace here";
  return {};
}

void GiveToNobody(const fs::path& root) {
  if (!IsRoot()) return;
  chown(root.c_str(), kNobody, kNobody);
  for (const auto& e : fs::recursive_directory_iterator(root)) chown(e.path().c_str(), kNobody, kNobody);
}

std::set<std::string> Listing(const std::string& dir) {
  std::set<std::string> names;
  if (fs::is_directory(dir))
    for (const auto& e : fs::directory_iterator(dir)) names.insert(e.path().filename().string());
  return names;
}

std::string LineHolding(const std::string& text, const std::string& part) {
  size_t at = text.find(part);
  if (at == std::string::npos) return {};
  size_t start = text.rfind('\n', at);
  start = start == std::string::npos ? 0 : start + 1;
  return text.substr(start, text.find_first_of("\r\n", at) - start);
}

// Runs the program on the case's inputs, wrapped as the case needs; returns
// the result and the directory where the outputs can be seen afterwards.
RunResult RunCase(const TFaultCase& c, TSandbox& b, std::string& outView) {
  std::vector<std::string> argv;
  outView = b.OutDir;
  if (c.Needs == TNeeds::Tmpfs) {
    std::string stage = b.Root / "stage";
    outView = b.Root / "snapshot";
    fs::create_directory(stage);
    fs::create_directory(outView);
    for (const auto& [name, bytes] : b.Stage) WriteFile(stage + "/" + name, bytes);
    argv = OnTmpfs(b, stage, outView);
  } else if (c.Needs == TNeeds::Permissions) {
    argv = DropPrivileges();
  }
  if (!argv.empty()) GiveToNobody(b.Root.Path());
  argv.insert(argv.end(), {LANTERNIX_CLI, "-t", "srt", "-o", b.OutDir});
  argv.insert(argv.end(), b.Inputs.begin(), b.Inputs.end());
  // Plain cases go the ordinary way.
  if (argv.front() == LANTERNIX_CLI) return RunCli({argv.begin() + 1, argv.end()});
  return Run(argv);
}

// A file's bytes even when the case made it unreadable to its owner.
std::string ReadAnyway(const std::string& path) {
  if (!fs::exists(path)) return "(missing)";
  const fs::perms was = fs::status(path).permissions();
  fs::permissions(path, fs::perms::owner_read, fs::perm_options::add);
  std::string bytes = ReadFile(path);
  fs::permissions(path, was);
  return bytes;
}

// The bytes each intact file holds before the run, keyed by where they will
// be seen afterwards; the staged files of a tmpfs are seen in its snapshot.
std::map<std::string, std::string> Before(const TFaultCase& c, const TSandbox& b) {
  std::map<std::string, std::string> before{{b.Src("good.srt"), ReadFile(b.Src("good.srt"))}};
  for (const auto& f : c.Intact) {
    std::string path = b.Expand(f);
    if (c.Needs != TNeeds::Tmpfs) {
      before[path] = ReadAnyway(path);
      continue;
    }
    const std::string name = fs::path(path).filename().string();
    before[b.Root / ("snapshot/" + name)] = b.Stage.at(name);
  }
  return before;
}

TEST(FileFaults, EachIsLoggedAndLosesNothing) {
  for (const auto& c : kFaults) {
    SCOPED_TRACE(c.Fault);
    if (std::string why = Unsupported(c.Needs); !why.empty()) {
      std::cout << "[ SKIPPED  ] " << c.Fault << ": " << why << "\n";
      continue;
    }
    TSandbox b;
    fs::create_directory(b.Root / "src");
    fs::create_directory(b.OutDir);
    WriteFile(b.Src("good.srt"), SrtOf(2));
    c.Arrange(b);
    const auto before = Before(c, b);

    std::string outView;
    RunResult r = RunCase(c, b, outView);

    EXPECT_EQ(r.ExitCode, c.WantExit) << r.Err;
    std::string line = LineHolding(r.Err, b.Expand(c.WantLog));
    EXPECT_FALSE(line.empty()) << "no line with \"" << b.Expand(c.WantLog) << "\" in:\n" << r.Err;
    if (c.WantExit == 1) {
      EXPECT_NE(line.find(": Error: "), std::string::npos) << line;
    }
    for (const auto& [path, bytes] : before) EXPECT_TRUE(ReadAnyway(path) == bytes) << path << " changed";
    // Exactly the expected names: a temporary or partial file left behind shows here.
    EXPECT_EQ(Listing(outView), std::set<std::string>(c.WantOutputs.begin(), c.WantOutputs.end()));
    if (c.GoodConverted) {
      EXPECT_NE(ReadFile(outView + "/good.srt").find("Line number 2"), std::string::npos);
    }
  }
}

}  // namespace
}  // namespace lanternix::test
