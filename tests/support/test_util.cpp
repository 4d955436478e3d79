/*
 * Gives tests their scratch folders, sample files, text comparison and child processes. Every
 * program run ends in RunFed, which forks, points the child's outputs at temporary files, applies
 * limits, starts the program, feeds it, waits and reads the files back. Trouble with a file is
 * recorded as a test failure without stopping the caller, which then goes on with what it got. A
 * missing corpus folder, reference or package comes back as an empty string, so callers check for
 * that first.
 */
#include "support/test_util.h"

#include <fcntl.h>
#include <grp.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <random>
#include <sstream>

namespace lanternix::test {

namespace fs = std::filesystem;

TempDir::TempDir() {
  std::random_device rd;
  for (;;) {
    Path_ = fs::temp_directory_path() / ("lanternix-test-" + std::to_string(rd()));
    // False means that the name is taken, and another number is drawn; other errors throw.
    if (fs::create_directory(Path_)) break;
  }
}

TempDir::~TempDir() {
  // Errors go into ec because an exception leaving a destructor would end the process.
  std::error_code ec;
  // Tests make files read-only; give the owner rights back so removal works.
  for (auto it = fs::recursive_directory_iterator(Path_, ec); !ec && it != fs::recursive_directory_iterator(); it.increment(ec))
    fs::permissions(it->path(), fs::perms::owner_all, fs::perm_options::add, ec);
  // The walk gives what lies below the folder, not the folder itself.
  fs::permissions(Path_, fs::perms::owner_all, fs::perm_options::add, ec);
  fs::remove_all(Path_, ec);
}

std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) ADD_FAILURE() << "cannot read " << path;
  std::ostringstream ss;
  // An empty file sets the fail bit of ss, but str() still gives the empty text.
  ss << in.rdbuf();
  return ss.str();
}

void WriteFile(const std::string& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << bytes;
  if (!out) ADD_FAILURE() << "cannot write " << path;
}

std::string DataPath(const std::string& relative) { return std::string(LANTERNIX_TEST_DATA) + "/" + relative; }

std::string CorpusDir(const std::string& relative) {
  fs::path p = fs::path(LANTERNIX_CORPUS) / relative;
  return fs::exists(p) ? p.string() : std::string();
}

std::vector<fs::directory_entry> CorpusFiles(const std::string& folder) {
  std::vector<fs::directory_entry> files;
  const std::string dir = CorpusDir(folder);
  if (dir.empty()) return files;
  for (const auto& entry : fs::directory_iterator(dir))
    if (entry.is_regular_file() && entry.path().filename().string().find(".expected.") == std::string::npos)
      files.push_back(entry);
  // Directory order is unspecified; sorting makes runs repeatable.
  std::sort(files.begin(), files.end());
  return files;
}

// References lie beside their input, named by adding ".expected." and the kind, which is the mark
// CorpusFiles leaves out.
std::string CorpusReference(const std::string& input, const std::string& kind) {
  const std::string path = input + ".expected." + kind;
  return fs::exists(path) ? path : std::string();
}

std::string CrLf(const std::vector<std::string>& lines) {
  std::string s;
  for (const auto& l : lines) s += l + "\r\n";
  return s;
}

::testing::AssertionResult SameText(const std::string& want, const std::string& got) {
  if (want == got) return ::testing::AssertionSuccess();
  // Both texts agree up to i, so one line number and one line start serve both. For "a\nb" and
  // "a\nc" they are 2 and offset 2.
  size_t line = 1, start = 0;
  size_t i = 0;
  while (i < want.size() && i < got.size() && want[i] == got[i]) {
    if (want[i] == '\n') { ++line; start = i + 1; }
    ++i;
  }
  // The start never lies beyond the end of either text, so substr cannot throw, even where one
  // text is the beginning of the other.
  auto lineAt = [start](const std::string& s) {
    size_t end = s.find('\n', start);
    return s.substr(start, end == std::string::npos ? std::string::npos : end - start);
  };
  return ::testing::AssertionFailure() << "texts differ at line " << line << ":\n  want: \""
                                       << lineAt(want) << "\"\n  got:  \"" << lineAt(got) << "\"";
}

namespace {
// Takes over the descriptor and closes it at the end.
std::string Drain(int fd) {
  std::string s;
  char buf[65536];
  ssize_t n;
  while ((n = read(fd, buf, sizeof buf)) > 0) s.append(buf, static_cast<size_t>(n));
  close(fd);
  return s;
}

// The child's outputs go to files, so it reads all of this before it blocks.
void Feed(int fd, const std::string& input) {
  signal(SIGPIPE, SIG_IGN);  // a child that exits unread must not end the tests
  // A write may take fewer bytes than offered, so the loop goes on from what was taken.
  for (size_t done = 0; done < input.size();) {
    const ssize_t n = write(fd, input.data() + done, input.size() - done);
    if (n <= 0) break;  // the child stopped reading
    done += static_cast<size_t>(n);
  }
  // Closing tells the child that its input is over.
  close(fd);
}

// The soft limit only, as ulimit -S: the hard one stays for the parent's
// sake. Root is not held to RLIMIT_NPROC: a child held to it runs as nobody.
void HoldTo(const std::vector<ResourceLimit>& limits) {
  // Runs in the child between fork and exec, so the test process keeps its own limits and user.
  bool unprivileged = false;
  for (const ResourceLimit& limit : limits) {
    rlimit value{};
    getrlimit(limit.Resource, &value);
    // A soft limit above the hard one would be refused, so it is capped.
    value.rlim_cur = std::min<rlim_t>(limit.Value, value.rlim_max);
    setrlimit(limit.Resource, &value);
    unprivileged |= limit.Resource == RLIMIT_NPROC;
  }
  constexpr uid_t kNobody = 65534;
  // Groups go before the user, as the right to change them is lost with root. If a step fails, the
  // child ends with 126 rather than run unheld.
  if (unprivileged && geteuid() == 0 && (setgroups(0, nullptr) != 0 || setgid(kNobody) != 0 || setuid(kNobody) != 0))
    _exit(126);
}

// Standard input is /dev/null, or a pipe the input is written into.
RunResult RunFed(const std::vector<std::string>& argv, const std::string* input,
                 const std::function<void(int pid)>& whileRunning, const std::vector<ResourceLimit>& limits = {}) {
  RunResult r;
  // Arrays and not pointers to literals, because mkstemp writes the final name into them.
  char outName[] = "/tmp/lanternix-out-XXXXXX";
  char errName[] = "/tmp/lanternix-err-XXXXXX";
  int outFd = mkstemp(outName), errFd = mkstemp(errName);
  int feed[2] = {-1, -1};
  if (input && pipe(feed) != 0) ADD_FAILURE() << "no pipe";
  pid_t pid = fork();
  if (pid == 0) {
    signal(SIGPIPE, SIG_DFL);  // the feeding parent ignores it
    dup2(outFd, 1);
    dup2(errFd, 2);
    if (input) {
      dup2(feed[0], 0);
      close(feed[0]);
      // If the child kept this writing end, it would never see the end of its own input.
      close(feed[1]);
    } else {
      dup2(open("/dev/null", O_RDONLY), 0);
    }
    std::vector<char*> args;
    // The pointers refer to argv's strings, which live until exec; a null pointer must end the
    // list.
    for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    // Comes after the redirections, so that a low limit on descriptors cannot make them fail.
    HoldTo(limits);
    execvp(args[0], args.data());
    // Reached only if exec failed. _exit skips the exit handlers and buffered output copied from
    // the parent.
    _exit(127);
  }
  if (input) {
    // With the parent's reading end gone, writing fails once the child has closed its own, and
    // Feed stops.
    close(feed[0]);
    Feed(feed[1], *input);
  }
  // Called once the input is written and before the wait, so the pid still belongs to this child
  // even if it has ended.
  if (whileRunning) whileRunning(pid);
  int status = 0;
  waitpid(pid, &status, 0);
  // As a shell reports it: a child killed by signal 9 gives 137.
  r.ExitCode = WIFEXITED(status) ? WEXITSTATUS(status) : WIFSIGNALED(status) ? 128 + WTERMSIG(status) : -1;
  // The child wrote through the same open file, which left the shared offset at the end.
  lseek(outFd, 0, SEEK_SET);
  lseek(errFd, 0, SEEK_SET);
  r.Out = Drain(outFd);
  r.Err = Drain(errFd);
  unlink(outName);
  unlink(errName);
  return r;
}

}  // namespace

RunResult Run(const std::vector<std::string>& argv, const std::function<void(int pid)>& whileRunning) {
  return RunFed(argv, nullptr, whileRunning);
}

RunResult RunCli(const std::vector<std::string>& args, const std::function<void(int pid)>& whileRunning) {
  std::vector<std::string> argv{LANTERNIX_CLI};
  argv.insert(argv.end(), args.begin(), args.end());
  return Run(argv, whileRunning);
}

RunResult RunCliWithInput(const std::vector<std::string>& args, const std::string& input) {
  std::vector<std::string> argv{LANTERNIX_CLI};
  argv.insert(argv.end(), args.begin(), args.end());
  return RunFed(argv, &input, {});
}

RunResult RunCliUnderLimits(const std::vector<std::string>& args, const std::vector<ResourceLimit>& limits) {
  std::vector<std::string> argv{LANTERNIX_CLI};
  argv.insert(argv.end(), args.begin(), args.end());
  return RunFed(argv, nullptr, {}, limits);
}

bool HaveProgram(const std::string& name) {
  // "command" is built into the shell, so sh has to run it.
  return Run({"sh", "-c", "command -v " + name + " >/dev/null"}).ExitCode == 0;
}

// No updates, no sync, no first-run pages; the sandbox cannot start as root.
std::vector<std::string> HeadlessChromium(const TempDir& dir, const std::vector<std::string>& mode) {
  // The folder must hold page.html; the browser's profile goes there too, apart from the user's
  // own. "timeout" ends a browser that hangs after 60 seconds.
  std::vector<std::string> argv = {"timeout", "60", "chromium", "--headless", "--disable-gpu", "--no-first-run",
                                   "--disable-background-networking", "--disable-component-update", "--disable-sync",
                                   "--user-data-dir=" + (dir / "profile"),
                                   // A page opened from a file may load its track only with this.
                                   "--allow-file-access-from-files", "--virtual-time-budget=5000"};
  if (geteuid() == 0) argv.push_back("--no-sandbox");
  argv.insert(argv.end(), mode.begin(), mode.end());
  argv.push_back("file://" + (dir / "page.html"));
  return argv;
}

std::string PercentDecoded(const std::string& text) {
  std::string out;
  for (size_t i = 0; i < text.size(); ++i) {
    // A "%" with fewer than two characters behind it is kept, so "50%" stays and "%41b" gives
    // "Ab". Two characters that are not hex, as in "%zz", make std::stoi throw.
    if (text[i] == '%' && i + 2 < text.size()) {
      out += static_cast<char>(std::stoi(text.substr(i + 1, 2), nullptr, 16));
      i += 2;
    } else {
      out += text[i];
    }
  }
  return out;
}

std::string NpmPackage(const std::string& name) {
  const char* fromEnvironment = std::getenv("LANTERNIX_PEERS_DIR");
  // A variable that is set but empty counts as unset, and the path built in is used.
  const fs::path dir = fs::path(fromEnvironment && *fromEnvironment ? fromEnvironment : LANTERNIX_PEERS_DIR) /
                       "node_modules" / name;
  // Looks for package.json, so a bare folder of that name does not count as installed.
  return fs::exists(dir / "package.json") ? dir.string() : std::string();
}

}  // namespace lanternix::test
