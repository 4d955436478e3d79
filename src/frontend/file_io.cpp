// Whole-file reads over POSIX calls, so every failure can name its cause;
// whole-file writes through TOutputFile.
#include "frontend/file_io.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>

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

 private:
  int Fd_;
};

[[noreturn]] void Fail(const std::string& what, const std::string& path, int error) {
  throw EFileError(what + " \"" + path + "\": " + std::strerror(error));
}

// Up to limit bytes, or to the end.
void ReadToEnd(int fd, const std::string& name, std::string& bytes, size_t limit = SIZE_MAX) {
  char buf[1 << 16];
  while (bytes.size() < limit) {
    const ssize_t n = ::read(fd, buf, std::min(sizeof buf, limit - bytes.size()));
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) Fail("Cannot read", name, errno);
    if (n == 0) break;
    bytes.append(buf, static_cast<size_t>(n));
  }
}

}  // namespace

// Only regular files are read: a pipe would block the batch forever and a
// device such as /dev/zero never ends. O_NONBLOCK keeps open() itself from
// waiting on a pipe with no writer.
std::string ReadFileBytes(const std::string& path) { return ReadFileHead(path, SIZE_MAX); }

std::string ReadFileHead(const std::string& path, size_t size) {
  TFileHandle file(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
  if (file.Get() < 0) Fail("Cannot read", path, errno);
  struct stat st{};
  if (::fstat(file.Get(), &st) != 0) Fail("Cannot read", path, errno);
  if (S_ISDIR(st.st_mode)) Fail("Cannot read", path, EISDIR);
  if (!S_ISREG(st.st_mode)) throw EFileError("Cannot read \"" + path + "\": not a regular file");
  ::fcntl(file.Get(), F_SETFL, ::fcntl(file.Get(), F_GETFL) & ~O_NONBLOCK);
  std::string bytes;
  // Two bytes to spare: the lines of a text whose last line has no line end
  // are given one in place (TTextLines), not in a copy of the whole file.
  if (st.st_size > 0) bytes.reserve(std::min(static_cast<size_t>(st.st_size), size) + 2);
  ReadToEnd(file.Get(), path, bytes, size);
  return bytes;
}

std::string ReadStreamBytes(int fd, const std::string& name) {
  std::string bytes;
  ReadToEnd(fd, name, bytes);
  return bytes;
}

void WriteStreamBytes(int fd, std::string_view bytes, const std::string& name) {
  for (size_t done = 0; done < bytes.size();) {
    const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) Fail("Cannot write", name, n < 0 ? errno : EIO);
    done += static_cast<size_t>(n);
  }
}

void WriteFileAtomically(const std::string& path, std::string_view text, TOnInterrupt onInterrupt,
                         uint64_t maxSize) {
  TOutputFile out(path, maxSize, onInterrupt);
  out.Append(text);
  out.Commit();
}

}  // namespace lanternix
