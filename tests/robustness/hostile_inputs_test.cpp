// Odd and hostile inputs through the command line, each followed in the same
// batch by a sound file: none may crash or hang the program, what it cannot
// read is logged, and the sound file is still converted.
#include <filesystem>
#include <functional>
#include <set>

#include "support/test_util.h"

namespace lanternix::test {
namespace {

namespace fs = std::filesystem;

// The last entry's text, "Sound two", is what the checks look for, so finding it in an output
// shows that the reader got to the end of the file. The text stays plain ASCII because the UTF-16
// case widens these same bytes.
const std::string kGood = CrLf({"1", "00:00:01,000 --> 00:00:02,000", "Sound one", "",
                                "2", "00:00:03,000 --> 00:00:04,000", "Sound two", ""});

// Counts from 1 to count inclusive, so a count of 201 gives names ending in 1 to 201, one more
// than the limit of 200 in the expected messages.
std::string Repeat(int count, const std::function<std::string(int)>& piece) {
  std::string s;
  for (int i = 1; i <= count; ++i) s += piece(i);
  return s;
}

// Works for ASCII alone: 'A' becomes 41 00, low byte first, but a two-byte UTF-8 letter would come
// out as two wrong characters.
std::string Utf16LeWithBom(const std::string& ascii) {
  std::string s = "\xFF\xFE";
  // The braced list appends both bytes; a string literal in its place would end at the zero and
  // add nothing for it.
  for (char c : ascii) s += {c, '\0'};
  return s;
}

std::string SamiWithClasses(const std::vector<std::string>& names) {
  std::string s = "<SAMI><HEAD><STYLE TYPE=\"text/css\"><!--\r\n";
  for (const auto& n : names) s += "." + n + " { Name: " + n + "; }\r\n";
  s += "--></STYLE></HEAD><BODY>\r\n";
  int t = 1000;
  // The time is raised before it is used, so the first SYNC starts at 2000 ms and the next at
  // 3000. Every name declared in the style block gets one cue here.
  for (const auto& n : names) s += "<SYNC Start=" + std::to_string(t += 1000) + "><P Class=" + n + ">Hi " + n + "\r\n";
  return s + "</BODY></SAMI>\r\n";
}

std::vector<std::string> Numbered(const char* prefix, int count) {
  std::vector<std::string> names;
  for (int i = 1; i <= count; ++i) names.push_back(prefix + std::to_string(i));
  return names;
}

struct THostileCase {
  const char* What;
  const char* FileName;
  std::function<std::string()> Bytes;
  // The status covers the whole batch: it is 1 when the hostile file is refused, even though
  // good.srt is still converted.
  int WantExit;
  const char* WantLog;     // a text the log must hold; empty when nothing is asked
  const char* WantOutput;  // an output file and a text it must hold, "name|text"; may be empty
};

// Zero bytes need an explicit length, as in std::string("a\0b", 3), or the string would end at the
// first one. The late times sit at the edge of int32 milliseconds: 596:31:23 is 2147483000, just
// below 2147483647, while 596:31:24 is 2147484000 and past it. The literal "c\x01" "d" is split
// because \x01d would be read as one hex escape.
const THostileCase kCases[] = {
    {"empty file", "empty.srt", [] { return std::string(); }, 1, "no subtitles found in", ""},
    {"NUL bytes", "nul.srt", [] { return std::string(4096, '\0'); }, 1, "no subtitles found in", ""},
    {"NUL bytes inside an entry", "nul_text.srt",
     [] { return CrLf({"1", "00:00:01,000 --> 00:00:02,000", std::string("a\0b", 3), ""}); }, 0, "", ""},
    {"UTF-16 with a byte-order mark", "utf16.srt", [] { return Utf16LeWithBom(kGood); }, 0, "", ""},
    {"UTF-8 byte-order mark", "bom.srt", [] { return "\xEF\xBB\xBF" + kGood; }, 0, "", "bom.srt|Sound two"},
    {"mixed CR, LF and CR LF", "mixed.srt",
     [] {
       // Two bare CRs after "Second" make the blank line that ends entry 2; "Third" is found only
       // if that break is seen too.
       return "1\r00:00:01,000 --> 00:00:02,000\nFirst\r\n\r\n2\n00:00:03,000 --> 00:00:04,000\rSecond\r\r"
              "3\r\n00:00:05,000 --> 00:00:06,000\r\nThird\n";
     },
     0, "", "mixed.srt|Third"},
    {"SubRip times near the 32-bit limit", "late.srt",
     [] { return CrLf({"1", "596:31:23,000 --> 596:31:24,000", "Too late", ""}); }, 1, "holds a time past the largest", ""},
    {"JacoSub times near the 32-bit limit", "late.js",
     [] { return "0:00:01.00 0:00:02.00 D Early\r\n596:31:23.00 596:31:24.00 D Too late\r\n"; }, 1, "overflow", ""},
    {"201 classes", "classes.smi", [] { return SamiWithClasses(Numbered("C", 201)); }, 1,
     "Too many classes (at most 200)", ""},
    {"201 actors", "actors.js",
     [] { return Repeat(201, [](int i) { return "0:00:01.00 0:00:02.00 D {A" + std::to_string(i) + "} Hi\r\n"; }); },
     1, "Too many actors (at most 200)", ""},
    {"201 groups", "groups.zeg",
     [] {
       return Repeat(201, [](int i) { return "E 1 0:00:01.00 0:00:02.00 S" + std::to_string(i) + " {} Hi\r\n"; });
     },
     1, "Too many groups (at most 200)", ""},
    {"SAMI class names with separators", "sep.smi",
     [] { return SamiWithClasses({"..", "a\\b", std::string("c\x01" "d")}); }, 0, "", "sep.a_b.lnx|Hi a\\b"},
    {"LNX class names with path separators", "sep.lnx",
     [] {
       // Class names become part of output file names, so a slash must not act as a path: /etc/x
       // has to come out as sep._etc_x.srt.
       return CrLf({"[#STARTING Lanternix script]", "ScriptCount=1", "Level=-1", "", "", "[#SUB]", "Time=1000",
                    "Length=1000", "Text=Up one", "Class=../up", "", "[#SUB]", "Time=3000", "Length=1000",
                    "Text=Rooted", "Class=/etc/x", "", "", "[#END OF LNX FILE]"});
     },
     0, "", "sep._etc_x.srt|Rooted"},
};

// One line of 50 MB, no line end, in every format the program reads.
const char* const kLongLineFiles[] = {"long.srt", "long.ssa", "long.smi", "long.rt", "long.lnx", "long.js", "long.zeg"};

// Runs the program on the hostile file and the sound one; a hang is cut
// off by timeout and shows as its exit status 124.
RunResult Convert(const TempDir& dir, const std::string& fileName) {
  // The hostile file comes first, so the sound one is converted after whatever the first did to
  // the program.
  return Run({"timeout", "600", LANTERNIX_CLI, "-t", "lnx,smi,rt,srt,s2k,ssa", "-o", dir / "out",
              dir / ("in/" + fileName), dir / "in/good.srt"});
}

void ExpectSoundFileConverted(const TempDir& dir) {
  EXPECT_NE(ReadFile(dir / "out/good.srt").find("Sound two"), std::string::npos);
}

// Nothing may land outside the output directory.
void ExpectOnlyInAndOut(const TempDir& dir) {
  std::set<std::string> names;
  for (const auto& e : fs::directory_iterator(dir.Path())) names.insert(e.path().filename().string());
  EXPECT_EQ(names, (std::set<std::string>{"in", "out"}));
}

// Must run before Convert on a fresh directory. No case may be named good.srt, since the second
// write would replace its bytes.
void Prepare(const TempDir& dir, const std::string& fileName, const std::string& bytes) {
  fs::create_directory(dir / "in");
  fs::create_directory(dir / "out");
  WriteFile(dir / ("in/" + fileName), bytes);
  WriteFile(dir / "in/good.srt", kGood);
}

// Each case gets its own TempDir, so output left by one case cannot satisfy the next.
TEST(HostileInputs, NoneCrashesHangsOrStopsTheBatch) {
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.What);
    TempDir dir;
    Prepare(dir, c.FileName, c.Bytes());
    RunResult r = Convert(dir, c.FileName);
    EXPECT_EQ(r.ExitCode, c.WantExit) << r.Err;
    if (*c.WantLog) {
      EXPECT_NE(r.Err.find(c.WantLog), std::string::npos) << r.Err;
    }
    if (std::string want = c.WantOutput; !want.empty()) {
      // Splits at the first bar: "mixed.srt|Third" gives bar = 9, the name "mixed.srt" and the
      // text "Third".
      const size_t bar = want.find('|');
      std::string out = dir / ("out/" + want.substr(0, bar));
      EXPECT_TRUE(fs::exists(out)) << out;
      if (fs::exists(out)) {
        EXPECT_NE(ReadFile(out).find(want.substr(bar + 1)), std::string::npos) << out;
      }
    }
    ExpectSoundFileConverted(dir);
    ExpectOnlyInAndOut(dir);
  }
}

TEST(HostileInputs, OneFiftyMegabyteLineInEveryFormat) {
  const std::string line(50 << 20, 'x');
  for (const char* fileName : kLongLineFiles) {
    SCOPED_TRACE(fileName);
    TempDir dir;
    Prepare(dir, fileName, line);
    RunResult r = Convert(dir, fileName);
    // A format may read the line or refuse it, so 0 and 1 both pass, while the 124 of a timeout
    // fails. The log is cut to 2000 bytes in case it quotes the line.
    EXPECT_TRUE(r.ExitCode == 0 || r.ExitCode == 1) << "exit " << r.ExitCode << "\n" << r.Err.substr(0, 2000);
    ExpectSoundFileConverted(dir);
  }
}

}  // namespace
}  // namespace lanternix::test
