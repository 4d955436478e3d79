// The manual page: installed with the program, rendered by man without a
// warning, and naming every option the help lists.
#include <filesystem>
#include <regex>
#include <set>
#include <string>

#include "formats/registry.h"
#include "support/test_util.h"

namespace lanternix::test {
namespace {

namespace fs = std::filesystem;

// Long option names as --help lists them.
std::set<std::string> HelpOptions() {
  const std::string help = RunCli({"--help"}).Out;
  static const std::regex kOption(R"((?:^|[ ,])(--[a-z][a-z-]*))");
  std::set<std::string> names;
  for (auto it = std::sregex_iterator(help.begin(), help.end(), kOption); it != std::sregex_iterator(); ++it)
    names.insert((*it)[1]);
  return names;
}

TEST(ManPage, InstalledPageRendersWithoutWarnings) {
  if (!HaveProgram("man")) GTEST_SKIP() << "man is not installed (scripts/setup installs man-db)";
  TempDir prefix;
  const RunResult install = test::Run({CMAKE_COMMAND, "--install", LANTERNIX_BUILD_DIR, "--prefix", prefix.Path().string()});
  ASSERT_EQ(install.ExitCode, 0) << install.Out << install.Err;
  const std::string page = prefix / "share/man/man1/lanternix.1";
  ASSERT_TRUE(fs::exists(page)) << install.Out;
  const RunResult shown = test::Run({"env", "MANWIDTH=80", "man", "--warnings", "-l", page});
  EXPECT_EQ(shown.ExitCode, 0) << shown.Err;
  EXPECT_EQ(shown.Err, "");
  EXPECT_NE(shown.Out.find("lanternix - convert subtitle scripts between text formats"), std::string::npos)
      << shown.Out;
  EXPECT_NE(shown.Out.find("EXIT STATUS"), std::string::npos);
}

// The page is written by hand: these catch it falling behind the program.
TEST(ManPage, NamesEveryOptionOfTheHelpAndEveryFormat) {
  std::string source = ReadFile(LANTERNIX_MAN_PAGE);
  for (size_t at = source.find("\\-"); at != std::string::npos; at = source.find("\\-", at)) source.erase(at, 1);
  const std::set<std::string> options = HelpOptions();
  EXPECT_GT(options.size(), 10u);
  for (const std::string& option : options) EXPECT_NE(source.find(option), std::string::npos) << option;
  // In the lists of -t and --from: "srt," or, last, "s2k.", after a blank or a line end.
  const auto listed = [&](const std::string& id) {
    for (const char* before : {" ", "\n"})
      for (const char* after : {",", "."})
        if (source.find(before + id + after) != std::string::npos) return true;
    return false;
  };
  for (const TFormat& format : Formats()) {
    EXPECT_TRUE(listed(format.Id)) << format.Id;
    if (format.WriteExtension) {
      EXPECT_NE(source.find(std::string("(") + format.Id + ")"), std::string::npos) << format.Id;
    }
  }
}

// Each option's text, up to the next option, says what it does when not given.
TEST(Cli, HelpGivesEveryOptionsDefault) {
  const std::string help = RunCli({"--help"}).Out;
  const size_t options = help.find("\nOptions:\n");
  ASSERT_NE(options, std::string::npos) << help;
  static const std::regex kEntry(R"(\n  (-[^\n]*(?:\n {10,}[^\n]*)*))");
  const std::string listed = help.substr(options);
  int entries = 0;
  for (auto it = std::sregex_iterator(listed.begin(), listed.end(), kEntry); it != std::sregex_iterator(); ++it) {
    const std::string entry = (*it)[1];
    if (entry.starts_with("-h,--help") || entry.starts_with("--version")) continue;
    ++entries;
    EXPECT_NE(entry.find("(default"), std::string::npos) << entry;
  }
  EXPECT_GT(entries, 10);
}

}  // namespace
}  // namespace lanternix::test
