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
#include <string>
#include <utility>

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
  int Release() { return std::exchange(Fd_, -1); }

 private:
  int Fd_;
};

[[noreturn]] void Fail(const std::string& what, const std::string& path, int error) {
  throw EFileError(what + " \"" + path + "\": " + std::strerror(error));
}

ssize_t ReadSome(int fd, const std::string& name, char* buf, size_t size) {
  for (;;) {
    const ssize_t n = ::read(fd, buf, size);
    if (n >= 0) return n;
    if (errno != EINTR) Fail("Cannot read", name, errno);
  }
}

// Up to limit bytes, or to the end. True when the end came first.
bool ReadToEnd(int fd, const std::string& name, std::string& bytes, uint64_t limit) {
  char buf[1 << 16];
  while (bytes.size() < limit) {
    const ssize_t n = ReadSome(fd, name, buf, static_cast<size_t>(std::min<uint64_t>(sizeof buf, limit - bytes.size())));
    if (n == 0) return true;
    bytes.append(buf, static_cast<size_t>(n));
  }
  return false;
}

[[noreturn]] void FailTooLarge(const std::string& name, uint64_t maxSize) {
  throw EFileError("Cannot read \"" + name + "\": it is larger than the input size limit of " +
                   std::to_string(maxSize) + " bytes");
}

// One byte more tells a text of exactly the limit from a longer one; it is not kept.
void ReadWhole(int fd, const std::string& name, std::string& bytes, uint64_t maxSize) {
  char probe = 0;
  if (!ReadToEnd(fd, name, bytes, maxSize) && ReadSome(fd, name, &probe, 1) != 0) FailTooLarge(name, maxSize);
}

// The regular file at path, open for reading. Only regular files are read:
// a pipe would block the batch forever and a device such as /dev/zero never
// ends. O_NONBLOCK keeps open() itself from waiting on a pipe with no writer.
int OpenRegularFile(const std::string& path, struct stat& st) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) Fail("Cannot read", path, errno);
  TFileHandle file(fd);
  if (::fstat(fd, &st) != 0) Fail("Cannot read", path, errno);
  if (S_ISDIR(st.st_mode)) Fail("Cannot read", path, EISDIR);
  if (!S_ISREG(st.st_mode)) throw EFileError("Cannot read \"" + path + "\": not a regular file");
  ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  return file.Release();
}

// Two bytes to spare: the lines of a text whose last line has no line end
// are given one in place (TTextLines), not in a copy of the whole file.
void ReserveFor(std::string& bytes, const struct stat& st, uint64_t limit) {
  if (st.st_size > 0) bytes.reserve(static_cast<size_t>(std::min<uint64_t>(static_cast<uint64_t>(st.st_size), limit)) + 2);
}

}  // namespace

// A file whose size says it is too large is not read at all; one that grows
// as it is read is stopped at the limit all the same.
std::string ReadFileBytes(const std::string& path, uint64_t maxSize) {
  struct stat st{};
  const TFileHandle file(OpenRegularFile(path, st));
  if (static_cast<uint64_t>(st.st_size) > maxSize) FailTooLarge(path, maxSize);
  std::string bytes;
  ReserveFor(bytes, st, maxSize);
  ReadWhole(file.Get(), path, bytes, maxSize);
  return bytes;
}

std::string ReadFileHead(const std::string& path, size_t size) {
  struct stat st{};
  const TFileHandle file(OpenRegularFile(path, st));
  std::string bytes;
  ReserveFor(bytes, st, size);
  ReadToEnd(file.Get(), path, bytes, size);
  return bytes;
}

std::string ReadStreamBytes(int fd, const std::string& name, uint64_t maxSize) {
  std::string bytes;
  ReadWhole(fd, name, bytes, maxSize);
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
