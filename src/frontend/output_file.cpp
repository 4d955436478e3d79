// Atomic outputs over POSIX calls, the interruption handlers that clean up
// after them, and the sweep for what a killed run left behind.
#include "frontend/output_file.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <memory>
#include <random>

namespace lanternix {

namespace {

// Free, then Filling while its owner writes the name, Held while the file
// is the owner's, Removing while a handler unlinks it; the owner frees it
// only from Held, so a handler never reads a name that is being changed.
enum : int { kFree, kFilling, kHeld, kRemoving };

}  // namespace

struct TTrackedTemp {
  std::atomic<int> State{kFree};
  const char* Path = nullptr;  // the owner's own string, unchanged while the slot is not Free
  bool Finish = false;         // the log's, which the orderly stop still writes
};

namespace {

constexpr std::string_view kTempPrefix = ".lanternix-";
constexpr std::string_view kTempSuffix = ".tmp";
constexpr size_t kChunk = size_t{1} << 20;  // an interruption is seen between chunks
constexpr unsigned kGraceSeconds = 2;
constexpr int kNameTries = 8;

// What the signal handlers may touch: the temporary files of the run, and
// the signal that asked the run to stop. Every thread writes outputs, and a
// handler may run on any of them, at any moment, twice: the table is of
// lock-free atomics only, and a slot's name is read only while the slot is
// taken from its owner.
static_assert(std::atomic<int>::is_always_lock_free && std::atomic<size_t>::is_always_lock_free &&
              std::atomic<bool>::is_always_lock_free);

// Files on disk at once: a parallel batch writes thousands of outputs ahead
// of their turn. One beyond them is not tracked; the next run's sweep
// removes it if a signal leaves it.
constexpr size_t kTrackedMax = 16384;
TTrackedTemp gTemps[kTrackedMax];
std::atomic<size_t> gTempsUsed{0};   // slots at or past it were never taken
std::atomic<int> gCreating{0};       // files being made and not yet tracked
std::atomic<bool> gStoppingNow{false};
std::atomic<int> gSignals{0};
volatile std::sig_atomic_t gSignal = 0;

// Blocks the run's signals on this thread while it lives: no handler runs
// on a thread in the midst of making and tracking a file, so a handler that
// waits for that never waits for itself.
class TSignalsHeld {
 public:
  TSignalsHeld() {
    sigset_t set;
    sigemptyset(&set);
    for (int signo : {SIGINT, SIGTERM, SIGALRM}) sigaddset(&set, signo);
    ::pthread_sigmask(SIG_BLOCK, &set, &Old_);
  }
  ~TSignalsHeld() { ::pthread_sigmask(SIG_SETMASK, &Old_, nullptr); }
  TSignalsHeld(const TSignalsHeld&) = delete;
  TSignalsHeld& operator=(const TSignalsHeld&) = delete;

 private:
  sigset_t Old_;
};

// nullptr when the table is full.
TTrackedTemp* TrackTemporary(const std::string& temp, bool finish) {
  for (size_t i = 0; i < kTrackedMax; ++i) {
    int expected = kFree;
    if (!gTemps[i].State.compare_exchange_strong(expected, kFilling)) continue;
    gTemps[i].Path = temp.c_str();
    gTemps[i].Finish = finish;
    for (size_t used = gTempsUsed.load(); used <= i && !gTempsUsed.compare_exchange_weak(used, i + 1);) {
    }
    gTemps[i].State.store(kHeld);
    return &gTemps[i];
  }
  return nullptr;
}

// Waits out a handler on another thread that is unlinking the file now.
void UntrackTemporary(TTrackedTemp* slot) {
  if (!slot) return;
  for (int expected = kHeld; !slot->State.compare_exchange_weak(expected, kFree); expected = kHeld) {
  }
}

// Every file tracked, or all but the log's.
void RemoveTrackedTemporaries(bool withTheLog) {
  const size_t used = gTempsUsed.load();
  for (size_t i = 0; i < used; ++i) {
    int expected = kHeld;
    if (!gTemps[i].State.compare_exchange_strong(expected, kRemoving)) continue;
    if (withTheLog || !gTemps[i].Finish) ::unlink(gTemps[i].Path);
    gTemps[i].State.store(kHeld);
  }
}

// Bounded: a thread that does not come back in that time is not waited for.
template <class TDone>
void WaitBriefly(TDone done) {
  for (long spins = 0; !done() && spins < (1L << 26); ++spins) {
  }
}

// Ends the process at once, every temporary file of the run removed first:
// files being made are waited for, and no more are begun; a handler on
// another thread that is unlinking one is let finish.
[[noreturn]] void StopNow() {
  gStoppingNow.store(true);
  WaitBriefly([] { return gCreating.load() == 0; });
  RemoveTrackedTemporaries(true);
  const size_t used = gTempsUsed.load();
  for (size_t i = 0; i < used; ++i) WaitBriefly([i] { return gTemps[i].State.load() != kRemoving; });
  static const char kMessage[] = "lanternix: interrupted, stopped at once\n";
  [[maybe_unused]] const ssize_t ignored = ::write(STDERR_FILENO, kMessage, sizeof kMessage - 1);
  ::_exit(128 + gSignal);
}

// The first signal removes the outputs' temporary files, which will never be
// committed now; the log's is left to be finished.
void OnInterrupt(int signo) {
  if (gSignals.fetch_add(1) > 0) StopNow();
  gSignal = signo;
  RemoveTrackedTemporaries(false);
  ::alarm(kGraceSeconds);
}

void OnGraceOver(int) { StopNow(); }

// Each handler holds off the others on its thread: one that ran inside
// another would wait for the slot the other holds.
void InstallHandler(int signo, void (*handler)(int)) {
  struct sigaction action{};
  action.sa_handler = handler;
  sigemptyset(&action.sa_mask);
  for (int other : {SIGINT, SIGTERM, SIGALRM}) sigaddset(&action.sa_mask, other);
  action.sa_flags = SA_RESTART;
  ::sigaction(signo, &action, nullptr);
}

[[noreturn]] void Fail(const std::string& what, const std::string& path, int error) {
  throw EFileError(what + " \"" + path + "\": " + std::strerror(error));
}

[[noreturn]] void FailInterrupted(const std::string& path) {
  throw EInterrupted("Not written \"" + path + "\": the run was interrupted (" + strsignal(gSignal) + ")");
}

std::string DirectoryOf(const std::string& path) {
  const size_t slash = path.rfind('/');
  return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

// The process id in the name lets the sweep pass over a run still writing.
// Each thread draws from its own engine: threads that shared one could draw
// the same number at the same moment.
std::string TempNameBeside(const std::string& path) {
  thread_local std::mt19937_64 random{std::random_device{}()};
  return DirectoryOf(path) + std::string(kTempPrefix) + std::to_string(::getpid()) + "-" +
         std::to_string(random() % 1000000000000ULL) + std::string(kTempSuffix);
}

// A name already taken (left by a killed run of the same process id, or a
// rare draw) is drawn again. temp gets the name of the file made.
int CreateTemporaryBeside(const std::string& path, mode_t mode, std::string& temp) {
  for (int tries = 0; tries < kNameTries; ++tries) {
    const std::string name = TempNameBeside(path);
    const int fd = ::open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
    if (fd >= 0) temp = name;
    if (fd >= 0 || errno != EEXIST) return fd;
  }
  return -1;
}

// The permission bits of the file the output replaces; 0666 (less the
// umask) for a new one. Set-id bits are not carried over to an output.
struct TTarget {
  bool Exists = false;
  mode_t Mode = 0666;
};

TTarget ExaminedTarget(const std::string& path) {
  struct stat st{};
  if (::stat(path.c_str(), &st) != 0) return {};
  if (S_ISDIR(st.st_mode)) Fail("Cannot write", path, EISDIR);
  if ((st.st_mode & 0222) == 0) Fail("Cannot write", path, EACCES);
  return {true, static_cast<mode_t>(st.st_mode & 0777)};
}

bool AllDigits(std::string_view s) {
  return !s.empty() && std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
}

bool Before(const timespec& a, const timespec& b) {
  return a.tv_sec != b.tv_sec ? a.tv_sec < b.tv_sec : a.tv_nsec < b.tv_nsec;
}

// A process that may still be writing its temporary file. EPERM: it runs
// under another user.
bool MayStillRun(pid_t pid) { return pid == ::getpid() || ::kill(pid, 0) == 0 || errno != ESRCH; }

}  // namespace

TOutputFile::TOutputFile(const std::string& path, uint64_t maxSize, TOnInterrupt onInterrupt)
    : Path_(path), MaxSize_(maxSize), OnInterrupt_(onInterrupt) {
  const TTarget target = ExaminedTarget(path);
  CreateTracked(target.Mode);
  // open() took the umask off; the replaced file's own bits are kept as they were.
  if (target.Exists && ::fchmod(Fd_, target.Mode) != 0) {
    const int error = errno;
    Discard();
    Fail("Cannot write", path, error);
  }
}

// Tracked only once the file is ours (the handler must not remove another's
// of that name), and made and tracked in one step as the handlers see it: a
// signal in between would leave the file unknown to them.
void TOutputFile::CreateTracked(mode_t mode) {
  const TSignalsHeld held;
  gCreating.fetch_add(1);
  if (gStoppingNow.load()) {
    gCreating.fetch_sub(1);
    FailInterrupted(Path_);
  }
  Fd_ = CreateTemporaryBeside(Path_, mode, Temp_);
  const int error = errno;
  if (Fd_ >= 0) Tracked_ = TrackTemporary(Temp_, OnInterrupt_ == TOnInterrupt::Finish);
  gCreating.fetch_sub(1);
  if (Fd_ < 0) Fail("Cannot create", Path_, error);
}

TOutputFile::~TOutputFile() { Discard(); }

// Removed before it is untracked: a signal in between removes it again, which
// does no harm, where the other order could leave it.
void TOutputFile::Discard() {
  if (Fd_ >= 0) ::close(Fd_);
  Fd_ = -1;
  if (Temp_.empty()) return;
  ::unlink(Temp_.c_str());
  Untrack();
  Temp_.clear();
}

void TOutputFile::Untrack() {
  UntrackTemporary(Tracked_);
  Tracked_ = nullptr;
}

void TOutputFile::ThrowIfInterrupted() const {
  if (OnInterrupt_ != TOnInterrupt::Finish && gSignal != 0) FailInterrupted(Path_);
}

void TOutputFile::Append(std::string_view bytes) {
  CheckOutputSize(Written_ + bytes.size(), MaxSize_);
  while (!bytes.empty()) {
    ThrowIfInterrupted();
    const ssize_t n = ::write(Fd_, bytes.data(), std::min(bytes.size(), kChunk));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) Fail("Cannot write", Path_, n < 0 ? errno : ENOSPC);
    bytes.remove_prefix(static_cast<size_t>(n));
    Written_ += static_cast<uint64_t>(n);
  }
}

// Only a hint: Sync reports what fails.
void TOutputFile::StartWriteback() {
#ifdef __linux__
  ::sync_file_range(Fd_, 0, 0, SYNC_FILE_RANGE_WRITE);
#endif
}

void TOutputFile::Sync() {
  ThrowIfInterrupted();
  if (::fsync(Fd_) != 0) Fail("Cannot write", Path_, errno);
  const int closed = ::close(Fd_);
  Fd_ = -1;
  if (closed != 0) Fail("Cannot write", Path_, errno);
  Synced_ = true;
}

void TOutputFile::Commit(TDirectoryFlush flush) {
  ThrowIfInterrupted();
  if (!Synced_) Sync();
  if (::rename(Temp_.c_str(), Path_.c_str()) != 0) {
    const int error = errno;
    ThrowIfInterrupted();  // the handler may have removed the temporary file just now
    Fail("Cannot write", Path_, error);
  }
  Untrack();
  Temp_.clear();
  if (flush == TDirectoryFlush::Now) FlushDirectoryOf(Path_);
}

// The rename is on disk only once its directory is; a file system that
// cannot flush a directory (EINVAL) has nothing more to do.
void FlushDirectoryOf(const std::string& path) {
  const std::string dir = DirectoryOf(path);
  const int fd = ::open(dir.empty() ? "." : dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) Fail("Cannot flush the directory of", path, errno);
  const int result = ::fsync(fd);
  const int error = errno;
  ::close(fd);
  if (result != 0 && error != EINVAL) Fail("Cannot flush the directory of", path, error);
}

void CatchInterruptions() {
  InstallHandler(SIGINT, OnInterrupt);
  InstallHandler(SIGTERM, OnInterrupt);
  InstallHandler(SIGALRM, OnGraceOver);
}

int InterruptSignal() { return gSignal; }

int InterruptExitStatus() { return 128 + gSignal; }

bool IsTemporaryName(std::string_view name, pid_t& pid) {
  if (!name.starts_with(kTempPrefix) || !name.ends_with(kTempSuffix)) return false;
  name = name.substr(kTempPrefix.size(), name.size() - kTempPrefix.size() - kTempSuffix.size());
  const size_t dash = name.find('-');
  if (dash == std::string_view::npos) {
    pid = 0;
    return AllDigits(name);
  }
  const std::string_view pidText = name.substr(0, dash);
  if (!AllDigits(pidText) || !AllDigits(name.substr(dash + 1)) || pidText.size() > 9) return false;
  pid = static_cast<pid_t>(std::stol(std::string(pidText)));
  return true;
}

std::vector<std::string> RemoveStaleTemporaries(const std::string& dir, const timespec& runStart,
                                                const std::function<bool(const struct stat&)>& spare) {
  std::vector<std::string> removed;
  const std::unique_ptr<DIR, int (*)(DIR*)> listing(::opendir(dir.empty() ? "." : dir.c_str()), ::closedir);
  if (!listing) return removed;
  const int fd = ::dirfd(listing.get());
  const std::string prefix = dir.empty() || dir.back() == '/' ? dir : dir + "/";
  while (const dirent* entry = ::readdir(listing.get())) {
    pid_t pid = 0;
    if (!IsTemporaryName(entry->d_name, pid)) continue;
    struct stat st{};
    if (::fstatat(fd, entry->d_name, &st, AT_SYMLINK_NOFOLLOW) != 0) continue;
    if (!S_ISREG(st.st_mode) || !Before(st.st_mtim, runStart)) continue;
    if (pid != 0 && MayStillRun(pid)) continue;
    if (spare && spare(st)) continue;
    if (::unlinkat(fd, entry->d_name, 0) == 0) removed.push_back(prefix + entry->d_name);
  }
  return removed;
}

}  // namespace lanternix
