/*
 * Shows a run's progress on stderr and joins the driver to the standard streams. On a terminal the
 * status is one line rewritten in place; elsewhere each status is a line of its own.
 * ProgressShown_ remembers that the cursor still stands on such a line, so FinishStatus has to
 * come before other text on stderr, as in ShowMessage. The count line is kept when the run ends
 * and printed when the caller asks for it.
 */
#include "cli_front_end.h"

#include <sys/ioctl.h>
#include <unistd.h>

#include <cstdio>
#include <utility>

#include "frontend/file_io.h"
#include "script/quoted.h"

namespace lanternix::cli {

namespace {

int TerminalColumns() {
  winsize size{};
  // The call fails where stderr is no terminal, and a terminal may report 0 columns; both fall
  // back to 80.
  if (::ioctl(STDERR_FILENO, TIOCGWINSZ, &size) == 0 && size.ws_col > 0) return size.ws_col;
  return 80;
}

}  // namespace

TCliFrontEnd::TCliFrontEnd(TSettings settings, const std::vector<TInputFile>& files, bool quiet)
    : Settings_(std::move(settings)), Quiet_(quiet), Terminal_(::isatty(STDERR_FILENO) == 1) {
  for (const auto& file : files) Entries_.push_back({file.Path, true, true, file.Folder});
}

void TCliFrontEnd::SetFileChecked(int index, bool checked) {
  Entries_.at(static_cast<size_t>(index)).Checked = checked;
}

void TCliFrontEnd::SetStatusText(const std::string& text) {
  if (Quiet_) return;
  // A status names the file, and a file's name may hold control characters.
  const std::string shown = EscapedControls(text);
  if (Terminal_) {
    ShowProgress(shown);
  } else {
    std::fprintf(stderr, "%s\n", shown.c_str());
  }
}

// One line, rewritten in place: "[2/5] Saving...out/movie.srt".
void TCliFrontEnd::ShowProgress(const std::string& text) {
  std::string line = "[" + std::to_string(FilesStarted_) + "/" + std::to_string(Entries_.size()) + "] " + text;
  // One column short of the width, 79 of 80, so that the line does not wrap: \r returns only to
  // the start of the last row.
  const size_t room = static_cast<size_t>(TerminalColumns() - 1);
  if (line.size() > room) line = line.substr(0, room);
  // \r goes back to the line's start and \033[K clears it, so a shorter status leaves no tail of a
  // longer one.
  std::fprintf(stderr, "\r\033[K%s", line.c_str());
  std::fflush(stderr);
  ProgressShown_ = true;
}

void TCliFrontEnd::FinishStatus() {
  if (ProgressShown_) std::fputc('\n', stderr);
  ProgressShown_ = false;
}

void TCliFrontEnd::WouldWrite(const std::string& path) {
  std::fprintf(stdout, "%s\n", EscapedControls(path).c_str());
}

void TCliFrontEnd::PrintCountLine() const {
  if (!Quiet_ && !CountLine_.empty()) std::fprintf(stderr, "%s\n", CountLine_.c_str());
}

std::string TCliFrontEnd::ReadStandardInput(uint64_t maxSize) {
  return ReadStreamBytes(STDIN_FILENO, "standard input", maxSize);
}

void TCliFrontEnd::WriteStandardOutput(const std::string& bytes) {
  WriteStreamBytes(STDOUT_FILENO, bytes, "standard output");
}

void TCliFrontEnd::ShowMessage(const std::string& text) {
  FinishStatus();
  std::fprintf(stderr, "lanternix: %s (%s)\n", EscapedControls(text).c_str(), EscapedControls(Settings_.SaveDir).c_str());
}

}  // namespace lanternix::cli
