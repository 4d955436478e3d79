// Whole-file reads and atomic whole-file writes over POSIX calls, so every
// failure can name its cause.
#include "frontend/file_io.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <random>

#include "script/errors.h"

namespace lanternix {

namespace {

// Closes the descriptor it holds when it goes.
class TFileHandle {
 public:
  explicit TFileHandle(int fd) : Fd_(fd) {}
  ~TFileHandle() {
    if (Fd_ >= 0) ::close(Fd_);
  }
  TFileHandle(const TFileHandle&) = delete;
  TFileHandle& operator=(const TFileHandle&) = delete;
  int Get() const { return Fd_; }
  // Closes now, reporting the error that a deferred write may only show here.
  int Close() {
    const int r = ::close(Fd_);
    Fd_ = -1;
    return r;
  }

 private:
  int Fd_;
};

[[noreturn]] void Fail(const std::string& what, const std::string& path, int error) {
  throw EFileError(what + " \"" + path + "\": " + std::strerror(error));
}

std::string TempNameBeside(const std::string& path) {
  static std::mt19937_64 random{std::random_device{}()};
  const size_t slash = path.rfind('/');
  const std::string dir = slash == std::string::npos ? "" : path.substr(0, slash + 1);
  return dir + ".lanternix-" + std::to_string(random() % 1000000000000ULL) + ".tmp";
}

void WriteAll(int fd, const std::string& text, const std::string& path, const std::string& temp) {
  size_t done = 0;
  while (done < text.size()) {
    const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      const int error = n < 0 ? errno : ENOSPC;
      ::unlink(temp.c_str());
      Fail("Cannot write", path, error);
    }
    done += static_cast<size_t>(n);
  }
}

// A file its owner made read-only is not replaced behind their back.
void RefuseReadOnlyTarget(const std::string& path) {
  struct stat st{};
  if (::stat(path.c_str(), &st) != 0) return;
  if (S_ISDIR(st.st_mode)) Fail("Cannot write", path, EISDIR);
  if ((st.st_mode & 0222) == 0) Fail("Cannot write", path, EACCES);
}

}  // namespace

// Only regular files are read: a pipe would block the batch forever and a
// device such as /dev/zero never ends. O_NONBLOCK keeps open() itself from
// waiting on a pipe with no writer.
std::string ReadFileBytes(const std::string& path) {
  TFileHandle file(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
  if (file.Get() < 0) Fail("Cannot read", path, errno);
  struct stat st{};
  if (::fstat(file.Get(), &st) != 0) Fail("Cannot read", path, errno);
  if (S_ISDIR(st.st_mode)) Fail("Cannot read", path, EISDIR);
  if (!S_ISREG(st.st_mode)) throw EFileError("Cannot read \"" + path + "\": not a regular file");
  ::fcntl(file.Get(), F_SETFL, ::fcntl(file.Get(), F_GETFL) & ~O_NONBLOCK);
  std::string bytes;
  if (st.st_size > 0) bytes.reserve(static_cast<size_t>(st.st_size));
  char buf[1 << 16];
  for (;;) {
    const ssize_t n = ::read(file.Get(), buf, sizeof buf);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) Fail("Cannot read", path, errno);
    if (n == 0) break;
    bytes.append(buf, static_cast<size_t>(n));
  }
  return bytes;
}

void WriteFileAtomically(const std::string& path, const std::string& text) {
  RefuseReadOnlyTarget(path);
  std::string temp = TempNameBeside(path);
  TFileHandle file(::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666));
  if (file.Get() < 0) Fail("Cannot create", path, errno);
  WriteAll(file.Get(), text, path, temp);
  if (file.Close() != 0) {
    const int error = errno;
    ::unlink(temp.c_str());
    Fail("Cannot write", path, error);
  }
  if (::rename(temp.c_str(), path.c_str()) != 0) {
    const int error = errno;
    ::unlink(temp.c_str());
    Fail("Cannot write", path, error);
  }
}

}  // namespace lanternix
