// Helpers shared by the tests: temporary directories, files, golden
// comparisons, error messages, and the paths of fixtures and peers.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace lanternix::test {

// A fresh directory, removed with everything in it when it goes.
class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  const std::filesystem::path& Path() const { return Path_; }
  std::string operator/(const std::string& name) const { return (Path_ / name).string(); }

 private:
  std::filesystem::path Path_;
};

std::string ReadFile(const std::string& path);
void WriteFile(const std::string& path, const std::string& bytes);

// tests/data/<relative>
std::string DataPath(const std::string& relative);
// ../shared/corpus/<relative>; empty when the corpus is absent.
std::string CorpusDir(const std::string& relative);
// The inputs of a corpus folder, in name order: the references that sit
// beside them (<input>.expected.<kind>.<ext>) are not inputs. Empty when the
// corpus is absent.
std::vector<std::filesystem::directory_entry> CorpusFiles(const std::string& folder);
// The references of one corpus input, the path of each by its kind.
std::string CorpusReference(const std::string& input, const std::string& kind);

// Lines joined with CR LF, each line ended by one.
std::string CrLf(const std::vector<std::string>& lines);

// Compares two texts and names the first line where they differ.
::testing::AssertionResult SameText(const std::string& want, const std::string& got);

// Expects fn to raise an exception of type E whose message holds part.
template <class E>
::testing::AssertionResult Raises(const std::function<void()>& fn, const std::string& part) {
  try {
    fn();
  } catch (const E& e) {
    if (std::string(e.what()).find(part) != std::string::npos) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "message \"" << e.what() << "\" lacks \"" << part << "\"";
  } catch (const std::exception& e) {
    return ::testing::AssertionFailure() << "other exception: " << e.what();
  }
  return ::testing::AssertionFailure() << "nothing raised";
}

// Runs a program, capturing its standard output and error.
struct RunResult {
  int ExitCode = -1;
  std::string Out;
  std::string Err;
};
// A program ended by a signal exits with 128 + the signal, as a shell shows
// it. whileRunning, when given, is called with the child's id as it runs.
RunResult Run(const std::vector<std::string>& argv, const std::function<void(int pid)>& whileRunning = {});
// Runs the command-line program with the given arguments.
RunResult RunCli(const std::vector<std::string>& args, const std::function<void(int pid)>& whileRunning = {});
// The command-line program with input on a pipe as its standard input.
RunResult RunCliWithInput(const std::vector<std::string>& args, const std::string& input);
// A limit the child is held to (setrlimit), as a shell's ulimit sets it.
struct ResourceLimit {
  int Resource;  // RLIMIT_AS, RLIMIT_NOFILE, ...
  uint64_t Value;
};
// The command-line program under those limits; under RLIMIT_NPROC, which
// root is not held to, as nobody.
RunResult RunCliUnderLimits(const std::vector<std::string>& args, const std::vector<ResourceLimit>& limits);
// Whether a program is on the PATH.
bool HaveProgram(const std::string& name);

// The arguments that open the page dir/page.html in a headless chromium with
// a fresh profile in dir and no network, mode being "--dump-dom" or a
// "--screenshot=..." and its size.
std::vector<std::string> HeadlessChromium(const TempDir& dir, const std::vector<std::string>& mode);
// A text that a page wrote through encodeURIComponent, so that no markup of
// it reached the DOM, decoded.
std::string PercentDecoded(const std::string& text);

// The folder of an npm package the peer tests run, as scripts/test-peers
// installs it (in LANTERNIX_PEERS_DIR, from the environment or the build's
// setting); empty when it is not there.
std::string NpmPackage(const std::string& name);

}  // namespace lanternix::test
