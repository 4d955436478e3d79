#include "frontend/protected_files.h"

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <optional>
#include <system_error>

namespace lanternix {

namespace {

namespace fs = std::filesystem;

std::optional<std::pair<dev_t, ino_t>> IdentityOf(const std::string& path) {
  struct stat st{};
  if (::stat(path.c_str(), &st) != 0) return std::nullopt;
  return std::pair{st.st_dev, st.st_ino};
}

// The log file may not exist until the run ends, so it is also compared by
// its resolved path.
bool SamePath(const std::string& a, const std::string& b) {
  std::error_code ea, eb;
  const fs::path pa = fs::weakly_canonical(a, ea), pb = fs::weakly_canonical(b, eb);
  return !ea && !eb && pa == pb;
}

}  // namespace

// "-" is standard input, which a shell may have opened on a file: that file
// is a source like any named one.
void TProtectedFiles::AddInput(const std::string& path) {
  if (path == "-") {
    struct stat st{};
    if (::fstat(STDIN_FILENO, &st) == 0 && S_ISREG(st.st_mode))
      Inputs_.emplace(std::pair{st.st_dev, st.st_ino}, "standard input");
    return;
  }
  if (const auto id = IdentityOf(path)) Inputs_.emplace(*id, path);
}

void TProtectedFiles::SetLogFile(const std::string& path) { LogFile_ = path; }

std::string TProtectedFiles::InputAt(const std::string& path) const {
  const auto id = IdentityOf(path);
  if (!id) return {};
  const auto input = Inputs_.find(*id);
  return input == Inputs_.end() ? std::string() : input->second;
}

std::string TProtectedFiles::Conflict(const std::string& path) const {
  if (const std::string input = InputAt(path); !input.empty())
    return "it is \"" + input + "\", a source of this run";
  if (LogFile_.empty()) return {};
  const auto id = IdentityOf(path), logId = IdentityOf(LogFile_);
  if ((id && logId && *id == *logId) || SamePath(path, LogFile_))
    return "it is the log file \"" + LogFile_ + "\" of this run";
  return {};
}

}  // namespace lanternix
