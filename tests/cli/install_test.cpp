// "cmake --install" lays the program out as a Debian tool: completions made
// from the option table, the window's menu entry, its icon and the subtitle
// types it opens.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "support/test_util.h"

namespace lanternix::test {
namespace {

namespace fs = std::filesystem;

// Installs the build directory into a temporary prefix before each test, then runs the bash
// completion and searches the other installed texts. Each test gets its own fixture object, so
// files that update-mime-database adds to one prefix are not seen by another test. The build has
// to be finished first, because "cmake --install" does not build. A failed install is fatal in
// SetUp, and the test body is then not run.
class Installed : public ::testing::Test {
 protected:
  void SetUp() override {
    const RunResult install = test::Run({CMAKE_COMMAND, "--install", LANTERNIX_BUILD_DIR, "--prefix", Prefix.Path().string()});
    ASSERT_EQ(install.ExitCode, 0) << install.Out << install.Err;
  }
  std::string Share(const std::string& path) const { return Prefix / ("share/" + path); }
  TempDir Prefix;
};

// What bash offers for the words typed so far, the last one being completed.
std::string BashOffers(const std::string& script, const std::string& words) {
  // The words go in unquoted so that bash splits them: "lanternix -t webv" makes three, and
  // COMP_CWORD is 2, the last. The function's offers come back in COMPREPLY, joined by blanks.
  const RunResult r = Run({"bash", "-c", "source '" + script + "'; COMP_WORDS=(" + words +
                                             "); COMP_CWORD=$((${#COMP_WORDS[@]} - 1)); _lanternix; "
                                             "echo \"${COMPREPLY[*]}\""});
  return r.ExitCode == 0 ? r.Out : "bash failed: " + r.Err;
}

TEST_F(Installed, BashCompletesOptionsAndFormatNames) {
  const std::string script = Share("bash-completion/completions/lanternix");
  // Fatal, because the closing echo sets bash's exit status: a missing script would look like an
  // empty offer.
  ASSERT_TRUE(fs::exists(script));
  EXPECT_EQ(BashOffers(script, "lanternix --dry"), "--dry-run\n");
  EXPECT_EQ(BashOffers(script, "lanternix -t webv"), "webvtt\n");
  EXPECT_EQ(BashOffers(script, "lanternix --from mpl"), "mpl2 mpl\n");
  EXPECT_EQ(BashOffers(script, "lanternix --completion"), "\n") << "a hidden option is offered";
}

TEST_F(Installed, ZshAndFishCompletionsNameEveryOption) {
  const std::string zsh = ReadFile(Share("zsh/vendor-completions/_lanternix"));
  const std::string fish = ReadFile(Share("fish/vendor_completions.d/lanternix.fish"));
  EXPECT_TRUE(zsh.starts_with("#compdef lanternix\n"));
  for (const char* option : {"output-dir", "dry-run", "list-formats", "max-input-size"}) {
    EXPECT_NE(zsh.find("--" + std::string(option)), std::string::npos) << option;
    // The blank after the name keeps a longer option with the same beginning from matching.
    EXPECT_NE(fish.find("-l " + std::string(option) + " "), std::string::npos) << option;
  }
  // The word may not occur anywhere in the zsh script, not even in a description.
  EXPECT_EQ(zsh.find("completion"), std::string::npos);
}

TEST_F(Installed, TheWindowHasAMenuEntryAnIconAndItsTypes) {
  if (!fs::exists(Prefix / "bin/lanternix-gui")) GTEST_SKIP() << "the window is not built";
  const std::string desktop = ReadFile(Share("applications/lanternix-gui.desktop"));
  EXPECT_NE(desktop.find("\nExec=lanternix-gui %F\n"), std::string::npos);
  EXPECT_NE(desktop.find("\nIcon=lanternix-gui\n"), std::string::npos);
  EXPECT_NE(desktop.find("text/x-lanternix;"), std::string::npos);
  EXPECT_TRUE(fs::exists(Share("icons/hicolor/scalable/apps/lanternix-gui.svg")));
  // A skip here comes after the desktop entry and icon have been checked.
  if (!HaveProgram("update-mime-database")) GTEST_SKIP() << "shared-mime-info is not installed";
  const RunResult made = test::Run({"update-mime-database", Share("mime")});
  ASSERT_EQ(made.ExitCode, 0) << made.Err;
  const std::string globs = ReadFile(Share("mime/globs"));
  for (const char* glob : {"text/x-lanternix:*.lnx", "text/x-zerog:*.zeg", "text/x-jacosub:*.jss", "text/vtt:*.webvtt"})
    EXPECT_NE(globs.find(glob), std::string::npos) << glob;
  // The newline ends the pattern, so JACOsub's "*.jss" is not taken for "*.js".
  EXPECT_EQ(globs.find("*.js\n"), std::string::npos) << "JavaScript's extension is claimed";
}

}  // namespace
}  // namespace lanternix::test
