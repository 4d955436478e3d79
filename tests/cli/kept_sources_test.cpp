// A run never writes over its own files: no output takes the place of an
// input of the run (the same file by device and inode, however it is named)
// or of the log file, and the log is never written over an input. Each case
// is a batch laid out in a directory; afterwards every source has its bytes.
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "support/test_util.h"

namespace lanternix::test {
namespace {

namespace fs = std::filesystem;

// The same one-second event as in kSsa, but with other text, so a source overwritten with the
// other's conversion cannot still have its own bytes.
const std::string kSrt = "1\r\n00:00:01,000 --> 00:00:02,000\r\nSubRip source\r\n\r\n";
const std::string kSsa =
    "[Script Info]\r\nScriptType: v4.00\r\n\r\n[Events]\r\n"
    "Format: Marked, Start, End, Style, Name, MarginL, MarginR, MarginV, Effect, Text\r\n"
    "Dialogue: Marked=0,0:00:01.00,0:00:02.00,Default,,0000,0000,0000,,SSA source\r\n";
const std::string kSami =
    "<SAMI><BODY>\r\n<SYNC Start=1000><P Class=ENCC>English<P Class=KRCC>Korean\r\n"
    "<SYNC Start=2000><P Class=ENCC>&nbsp;<P Class=KRCC>&nbsp;\r\n</BODY></SAMI>\r\n";

// One batch with its expected results. kCases fills the fields by position, so a new field belongs
// at the end with a default, as StdinFrom has.
struct TDestroyCase {
  const char* Layout;
  std::map<std::string, std::string> Sources;  // name in the case's directory -> bytes
  // May be null. It runs once the sources and the directory "sub" exist, because a hard link needs
  // an existing target.
  std::function<void(const std::string& dir)> Arrange;  // links made before the run
  std::vector<std::string> Args;                        // "{d}" stands for the directory
  // 0 when everything was written, 1 when at least one output was refused even if others were
  // written, 2 when the run was refused before converting. With 2 the test also requires that no
  // "out" directory was made.
  int WantExit;
  // Looked for in standard error, also in the cases that give --log.
  std::vector<std::string> WantLog;  // each in the log, "{d}" expanded
  // Only their existence is checked, not what they hold.
  std::vector<std::string> Written;  // outputs that must exist afterwards
  const char* StdinFrom = nullptr;  // standard input redirected from this source, the run in the case's directory
};

// With dir "/tmp/x", "{d}/sub/../other.srt" becomes "/tmp/x/sub/../other.srt". The search restarts
// from the beginning after each replacement, so dir must not contain "{d}" itself.
std::string Expand(std::string text, const std::string& dir) {
  for (size_t at; (at = text.find("{d}")) != std::string::npos;) text.replace(at, 3, dir);
  return text;
}

const TDestroyCase kCases[] = {
    {"the other source of the batch, either order",
     {{"movie.ssa", kSsa}, {"movie.srt", kSrt}},
     nullptr,
     {"-o", "{d}", "{d}/movie.ssa", "{d}/movie.srt"},
     1,
     {"Cannot write \"{d}/movie.srt\": it is \"{d}/movie.srt\", a source of this run",
      "Cannot write \"{d}/movie.srt\": it is the file being converted"},
     {}},
    {"the other source of the batch, given second",
     {{"movie.ssa", kSsa}, {"movie.srt", kSrt}},
     nullptr,
     {"-o", "{d}", "{d}/movie.srt", "{d}/movie.ssa"},
     1,
     {"Cannot write \"{d}/movie.srt\": it is \"{d}/movie.srt\", a source of this run"},
     {}},
    {"a source named as the kept extension makes it",
     {{"movie.srt", kSrt}, {"movie.srt.srt", kSrt + "second\r\n"}},
     nullptr,
     {"--keep-ext", "-o", "{d}", "{d}/movie.srt", "{d}/movie.srt.srt"},
     1,
     {"Cannot write \"{d}/movie.srt.srt\": it is \"{d}/movie.srt.srt\", a source of this run"},
     {"movie.srt.srt.srt"}},
    {"a source named as a class output",
     {{"film.ENCC.srt", kSrt}, {"film.smi", kSami}},
     nullptr,
     {"-o", "{d}", "{d}/film.ENCC.srt", "{d}/film.smi"},
     1,
     {"Cannot write \"{d}/film.ENCC.srt\": it is \"{d}/film.ENCC.srt\", a source of this run"},
     {"film.KRCC.srt"}},
    {"a hard link to another source",
     {{"a.ssa", kSsa}, {"b.srt", kSrt}},
     [](const std::string& d) {
       fs::create_directory(d + "/out");
       // The target comes first, then the new name. a.ssa converts to out/a.srt, which is now the
       // same inode as b.srt, so comparing paths would not show the clash.
       fs::create_hard_link(d + "/b.srt", d + "/out/a.srt");
     },
     {"-o", "{d}/out", "{d}/a.ssa", "{d}/b.srt"},
     1,
     {"Cannot write \"{d}/out/a.srt\": it is \"{d}/b.srt\", a source of this run"},
     {"out/b.srt"}},
    {"a symbolic link to another source, the directory spelled another way",
     {{"a.ssa", kSsa}, {"b.srt", kSrt}},
     [](const std::string& d) {
       fs::create_directory(d + "/out");
       // The arguments spell the directory as out/../out and the source as ./b.srt, so the clash
       // shows only once links and dots are resolved. The message still quotes both paths as they
       // were typed.
       fs::create_symlink(d + "/b.srt", d + "/out/a.srt");
     },
     {"-o", "{d}/out/../out", "{d}/a.ssa", "{d}/./b.srt"},
     1,
     {"Cannot write \"{d}/out/../out/a.srt\": it is \"{d}/./b.srt\", a source of this run"},
     {"out/b.srt"}},
    {"the log file named as an input",
     {{"m.srt", kSrt}},
     nullptr,
     {"-t", "ssa", "-o", "{d}/out", "--log", "{d}/m.srt", "{d}/m.srt"},
     2,
     {"--log \"{d}/m.srt\" is \"{d}/m.srt\", an input of this run: nothing converted"},
     {}},
    {"the log file named as an output",
     {{"other.ssa", kSsa}},
     nullptr,
     {"-o", "{d}", "--log", "{d}/sub/../other.srt", "{d}/other.ssa"},
     1,
     {"Cannot write \"{d}/other.srt\": it is the log file \"{d}/sub/../other.srt\" of this run"},
     {}},
    {"standard input redirected from the file its output is named for",
     {{"stdin.srt", kSrt}},
     nullptr,
     {"-"},
     1,
     {"Cannot write \"stdin.srt\": it is \"standard input\", a source of this run"},
     {},
     "stdin.srt"},
    {"the log file named through the output directory the run makes",
     {{"movie.srt", kSrt}},
     nullptr,
     {"-t", "vtt", "-o", "{d}/out", "--log", "{d}/out/../movie.srt", "{d}/movie.srt"},
     2,
     {"--log \"{d}/out/../movie.srt\" is \"{d}/movie.srt\", an input of this run: nothing converted"},
     {}},
    {"the log file named as a hard link to an input",
     {{"movie.srt", kSrt}},
     [](const std::string& d) { fs::create_hard_link(d + "/movie.srt", d + "/sub/log.txt"); },
     {"-o", "{d}/out", "--log", "{d}/sub/log.txt", "{d}/movie.srt"},
     2,
     {"--log \"{d}/sub/log.txt\" is \"{d}/movie.srt\", an input of this run: nothing converted"},
     {}},
    {"a source named as a temporary file a killed run left",
     {{".lanternix-12.tmp", kSrt}},
     nullptr,
     {"-o", "{d}", "{d}/.lanternix-12.tmp"},
     0,
     {},
     {".lanternix-12.srt"}},
    {"the log file named as the file standard input reads",
     {{"src.srt", kSrt}},
     nullptr,
     {"-o", "{d}/sub", "--log", "{d}/src.srt", "-"},
     2,
     {"--log \"{d}/src.srt\" is \"standard input\", an input of this run: nothing converted"},
     {},
     "src.srt"},
};

// Standard input redirected from a file, as a shell does it.
RunResult RunCase(const TDestroyCase& c, const std::vector<std::string>& args, const std::string& dir) {
  if (!c.StdinFrom) return RunCli(args);
  // After the script, sh takes the next word as $0, here dir, and the rest as "$@", the program
  // and its arguments, which therefore need no quoting. StdinFrom is pasted into the script and
  // must be a plain file name. The cd comes first so that both this name and an output written
  // without -o fall in the case's directory; exec makes the exit code the program's own.
  std::vector<std::string> argv = {"sh", "-c", "cd \"$0\" && exec \"$@\" < \"" + std::string(c.StdinFrom) + "\"", dir,
                                   LANTERNIX_CLI};
  argv.insert(argv.end(), args.begin(), args.end());
  return Run(argv);
}

TEST(CliKeepsSources, NoOutputNorLogTakesThePlaceOfAFileOfTheRun) {
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.Layout);
    // A new directory for each case, so that no file left by one case can satisfy or upset the
    // next.
    TempDir root;
    const std::string d = root.Path().string();
    // Some cases write their log or output here, and a path such as sub/../other.srt resolves only
    // if sub exists.
    fs::create_directory(d + "/sub");
    for (const auto& [name, bytes] : c.Sources) WriteFile(d + "/" + name, bytes);
    if (c.Arrange) c.Arrange(d);
    std::vector<std::string> args = {"-q"};
    for (const auto& a : c.Args) args.push_back(Expand(a, d));
    const RunResult r = RunCase(c, args, d);
    EXPECT_EQ(r.ExitCode, c.WantExit) << r.Err;
    // Messages quote full paths, so the expected text is expanded with the same directory as the
    // arguments.
    for (const auto& line : c.WantLog) EXPECT_NE(r.Err.find(Expand(line, d)), std::string::npos) << r.Err;
    // Read back under the source's own name, so a write that went through a hard or symbolic link
    // shows up here too.
    for (const auto& [name, bytes] : c.Sources) EXPECT_EQ(ReadFile(d + "/" + name), bytes) << name;
    for (const auto& name : c.Written) EXPECT_TRUE(fs::exists(d + "/" + name)) << name;
    // A usage error writes nothing, not even the output directory.
    if (c.WantExit == 2) {
      // One case logs to out/../movie.srt, a path that leads nowhere until out exists; it must be
      // recognised as the input without making out.
      EXPECT_FALSE(fs::exists(d + "/out"));
    }
  }
}

}  // namespace
}  // namespace lanternix::test
