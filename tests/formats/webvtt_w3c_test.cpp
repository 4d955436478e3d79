// The W3C's WebVTT edge files (wpt__*.vtt in the corpus) against what
// browsers must read from them: the cue counts and times their conformance
// tests assert, and the cues, times and words, of the W3C parser (npm
// webvtt-parser). Where the parser and the assertions differ, the
// assertions hold: the parser's reading of that file is not compared.
// Our WebVTT of each SubStation file must read back with the cue settings we wrote.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <optional>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "formats/peer_entries.h"
#include "script/script.h"
#include "support/format_util.h"
#include "support/test_util.h"

namespace lanternix {
namespace {

std::vector<std::string> EdgeFiles() {
  std::vector<std::string> files;
  for (const auto& entry : test::CorpusFiles("vtt"))
    if (entry.path().filename().string().rfind("wpt__", 0) == 0) files.push_back(entry.path().string());
  return files;
}

int32_t Ms(const std::string& seconds) { return static_cast<int32_t>(std::lround(std::stod(seconds) * 1000)); }

// Our document holds no cue that ends before it starts: such a cue, which
// a browser keeps and never shows, is ours lasting no time.
test::TPeerEntry AsOurs(test::TPeerEntry cue) {
  cue.End = std::max(cue.Start, cue.End);
  return cue;
}

std::vector<test::TPeerEntry> OurCues(const std::string& path) {
  TScript s;
  test::Read(s, "vtt", test::ReadFile(path), {"VTT0"});
  return test::OurEntries(s);
}

// What an assertion block states: the count, and the times of cues it names.
struct TAssertedTimes {
  size_t Index;
  std::optional<int32_t> Start, End;
};
struct TAssertions {
  std::optional<size_t> Count;
  std::vector<TAssertedTimes> Times;
};

// The forms the blocks use: assert_equals(cues.length, N),
// assert_equals(cues[i].startTime, T), and a table of [start, end] pairs
// walked by forEach, one pair a cue in order.
TAssertions ReadAssertions(const std::string& path) {
  static const std::regex kCount(R"(assert_equals\(cues\.length, (\d+))");
  static const std::regex kTime(R"(assert_equals\(cues\[(\d+)\]\.(startTime|endTime), ([\d.]+)\))");
  static const std::regex kPair(R"(^\s*\[([\d.]+), ([\d.]+)\],?\s*$)");
  TAssertions a;
  size_t pairs = 0;
  for (const std::string& line : SplitLines(test::ReadFile(path))) {
    std::smatch m;
    if (std::regex_search(line, m, kCount)) {
      a.Count = std::stoul(m[1]);
    } else if (std::regex_search(line, m, kTime)) {
      TAssertedTimes t{std::stoul(m[1]), {}, {}};
      (m[2] == "startTime" ? t.Start : t.End) = Ms(m[3]);
      a.Times.push_back(t);
    } else if (std::regex_match(line, m, kPair)) {
      a.Times.push_back({pairs++, Ms(m[1]), Ms(m[2])});
    }
  }
  return a;
}

// Whether cues (ours when asOurs) have the count and times the assertions state.
::testing::AssertionResult MeetsAssertions(const std::vector<test::TPeerEntry>& cues, const TAssertions& a, bool asOurs) {
  if (a.Count && cues.size() != *a.Count)
    return ::testing::AssertionFailure() << cues.size() << " cues, asserted " << *a.Count;
  for (const TAssertedTimes& t : a.Times) {
    if (t.Index >= cues.size()) return ::testing::AssertionFailure() << "no cue " << t.Index;
    test::TPeerEntry want = cues[t.Index];
    if (t.Start) want.Start = *t.Start;
    if (t.End) want.End = *t.End;
    if (asOurs) want = AsOurs(want);
    const test::TPeerEntry& got = cues[t.Index];
    if (got.Start != want.Start || got.End != want.End)
      return ::testing::AssertionFailure() << "cue " << t.Index << ": " << got << ", asserted " << want;
  }
  return ::testing::AssertionSuccess();
}

TEST(WebVTTW3CAssertions, EdgeFilesGiveTheCueCountsAndTimesBrowsersMust) {
  const std::vector<std::string> files = EdgeFiles();
  if (files.empty()) GTEST_SKIP() << "the corpus is not there";
  size_t checked = 0;
  for (const std::string& path : files) {
    SCOPED_TRACE(path);
    const std::string reference = test::CorpusReference(path, "wpt-assertions.js.txt");
    if (reference.empty()) continue;
    ++checked;
    EXPECT_TRUE(MeetsAssertions(OurCues(path), ReadAssertions(reference), true));
  }
  EXPECT_GE(checked, 6u);
}

// The parser's cues: "start end text", the text in hex so that no line end
// or NUL of its own breaks the list.
const char kParserScript[] = R"(
const fs = require('fs');
const {WebVTTParser} = require(process.argv[1]);
for (const file of process.argv.slice(2)) {
  const cues = new WebVTTParser().parse(fs.readFileSync(file, 'utf8'), 'metadata').cues;
  console.log('file ' + cues.length);
  for (const c of cues)
    console.log(Math.round(c.startTime * 1000) + ' ' + Math.round(c.endTime * 1000) + ' ' +
                Buffer.from(c.text).toString('hex'));
}
)";

std::string FromHex(const std::string& hex) {
  std::string out;
  for (size_t i = 0; i + 1 < hex.size(); i += 2) out += static_cast<char>(std::stoi(hex.substr(i, 2), nullptr, 16));
  return out;
}

// Each file's cues as the parser reads them, its words as we compare ours,
// in order of their start as our document keeps them.
std::vector<std::vector<test::TPeerEntry>> ParserCues(const std::string& package, const std::vector<std::string>& files) {
  std::vector<std::string> argv = {"node", "-e", kParserScript, package};
  argv.insert(argv.end(), files.begin(), files.end());
  const test::RunResult r = test::Run(argv);
  EXPECT_EQ(r.ExitCode, 0) << r.Err;
  std::vector<std::vector<test::TPeerEntry>> cues;
  for (const std::string& line : SplitLines(r.Out)) {
    if (line.rfind("file ", 0) == 0) {
      cues.emplace_back();
      continue;
    }
    if (line.empty() || cues.empty()) continue;
    const size_t space = line.find(' '), second = line.find(' ', space + 1);
    cues.back().push_back({std::stoi(line.substr(0, space)), std::stoi(line.substr(space + 1, second - space - 1)),
                           test::VisibleLines(SplitLines(FromHex(line.substr(second + 1))))});
  }
  for (auto& list : cues)
    std::stable_sort(list.begin(), list.end(), [](const auto& a, const auto& b) { return a.Start < b.Start; });
  EXPECT_EQ(cues.size(), files.size()) << r.Out;
  return cues;
}

TEST(WebVTTW3CParser, EdgeFilesGiveTheCuesOfTheW3CParser) {
  if (!test::HaveProgram("node")) GTEST_SKIP() << "node is not on the PATH";
  const std::string package = test::NpmPackage("webvtt-parser");
  if (package.empty()) GTEST_SKIP() << "the npm package webvtt-parser is not installed (scripts/test-peers installs it)";
  const std::vector<std::string> files = EdgeFiles();
  if (files.empty()) GTEST_SKIP() << "the corpus is not there";
  const std::vector<std::vector<test::TPeerEntry>> parser = ParserCues(package, files);
  ASSERT_EQ(parser.size(), files.size());
  for (size_t f = 0; f < files.size(); ++f) {
    SCOPED_TRACE(files[f]);
    const std::string reference = test::CorpusReference(files[f], "wpt-assertions.js.txt");
    if (!reference.empty()) {
      const ::testing::AssertionResult met = MeetsAssertions(parser[f], ReadAssertions(reference), false);
      if (!met) {
        std::cout << "webvtt-parser misreads " << files[f] << " (" << met.message() << "): the assertions hold\n";
        continue;
      }
    }
    const std::vector<test::TPeerEntry> ours = OurCues(files[f]);
    if (ours.size() != parser[f].size()) {
      ADD_FAILURE() << ours.size() << " cues, the parser's " << parser[f].size();
      continue;
    }
    for (size_t k = 0; k < ours.size(); ++k) {
      const test::TPeerEntry want = AsOurs(parser[f][k]);
      EXPECT_EQ(ours[k].Start, want.Start) << "cue " << k;
      EXPECT_EQ(ours[k].End, want.End) << "cue " << k;
      EXPECT_EQ(ours[k].Text, want.Text) << "cue " << k;
    }
  }
}

// The parser's errors, its style sheets and each cue's text as it stands, tags and all.
const char kRawScript[] = R"(
const fs = require('fs');
const {WebVTTParser} = require(process.argv[1]);
const tree = new WebVTTParser().parse(fs.readFileSync(process.argv[2], 'utf8'), 'metadata');
console.log('errors ' + tree.errors.length + ' ' + tree.errors.map(e => e.message).join('|'));
console.log('styles ' + (tree.styles || []).length);
for (const c of tree.cues) console.log(Buffer.from(c.text).toString('hex'));
)";

TEST(WebVTTW3CParser, ReadsTheClassesAndStyleSheetsWeWrite) {
  if (!test::HaveProgram("node")) GTEST_SKIP() << "node is not on the PATH";
  const std::string package = test::NpmPackage("webvtt-parser");
  if (package.empty()) GTEST_SKIP() << "the npm package webvtt-parser is not installed (scripts/test-peers installs it)";
  TScript s;
  test::Read(s, "vtt",
             "WEBVTT\n\nSTYLE\n::cue(.warn) { color: red; font-weight: bold }\n\nSTYLE\n::cue(.big) { font-size: 120% }\n\n"
             "00:01.000 --> 00:02.000\n<c.warn>Stop</c> <c.yellow.bg_blue>now</c>\n\n"
             "00:03.000 --> 00:04.000\n<i><c.big>Hi</c></i>\nthere\n",
             {"VTT0"});
  test::TempDir dir;
  const std::string path = dir / "ours.vtt";
  test::Save(s, "vtt", path, 1);
  const test::RunResult r = test::Run({"node", "-e", kRawScript, package, path});
  ASSERT_EQ(r.ExitCode, 0) << r.Err;
  const TStringList lines = SplitLines(r.Out);
  ASSERT_EQ(lines.size(), 4u) << r.Out;
  EXPECT_EQ(lines[0], "errors 0 ") << r.Out;
  EXPECT_EQ(lines[1], "styles 2");
  EXPECT_EQ(FromHex(lines[2]), "<c.warn>Stop</c> <c.yellow.bg_blue>now</c>");
  EXPECT_EQ(FromHex(lines[3]), "<i><c.big>Hi</c></i>\nthere");
}

// Each file's errors, then each cue's settings as the parser reports them.
const char kSettingsScript[] = R"(
const fs = require('fs');
const {WebVTTParser} = require(process.argv[1]);
for (const file of process.argv.slice(2)) {
  const tree = new WebVTTParser().parse(fs.readFileSync(file, 'utf8'), 'metadata');
  console.log('file ' + tree.errors.length + ' ' + tree.errors.map(e => e.message + ' at ' + e.line).join('|'));
  for (const c of tree.cues) console.log(JSON.stringify([c.linePosition, c.lineAlign, c.textPosition, c.size, c.alignment]));
}
)";

// The settings a timing line of ours gives a cue, as the parser states them: its defaults where we wrote none.
std::string WrittenSettings(std::string_view timing) {
  std::string line = "\"auto\"", lineAlign = "start", position = "\"auto\"", size = "100", align = "center";
  std::istringstream settings{std::string(timing.substr(timing.find("-->") + 3))};
  for (std::string setting; settings >> setting;) {
    const size_t colon = setting.find(':');
    if (colon == std::string::npos) continue;
    const std::string name = setting.substr(0, colon), value = setting.substr(colon + 1);
    const std::string amount = value.substr(0, value.find_first_of("%,")), edge = value.substr(value.find(',') + 1);
    if (name == "line") {
      line = amount;
      if (value.find(',') != std::string::npos) lineAlign = edge;
    } else if (name == "position") {
      position = amount;
    } else if (name == "size") {
      size = amount;
    } else if (name == "align") {
      align = value;
    }
  }
  return "[" + line + ",\"" + lineAlign + "\"," + position + "," + size + ",\"" + align + "\"]";
}

TEST(WebVTTW3CParser, ReadsOurWebVTTOfEverySubStationFileWithTheSettingsWeWrote) {
  if (!test::HaveProgram("node")) GTEST_SKIP() << "node is not on the PATH";
  const std::string package = test::NpmPackage("webvtt-parser");
  if (package.empty()) GTEST_SKIP() << "the npm package webvtt-parser is not installed (scripts/test-peers installs it)";
  test::TempDir dir;
  std::vector<std::string> sources, outputs;
  for (const char* format : {"ass", "ssa"}) {
    for (const auto& entry : test::CorpusFiles(format)) {
      if (entry.path().extension() != std::string(".") + format) continue;
      TScript s;
      test::Read(s, format, test::ReadFile(entry.path().string()), {"SSA0"});
      outputs.push_back(dir / (std::to_string(outputs.size()) + ".vtt"));
      test::Save(s, "vtt", outputs.back(), 1);
      sources.push_back(entry.path().string());
    }
  }
  if (sources.empty()) GTEST_SKIP() << "the corpus is not there";
  std::vector<std::string> argv = {"node", "-e", kSettingsScript, package};
  argv.insert(argv.end(), outputs.begin(), outputs.end());
  const test::RunResult r = test::Run(argv);
  ASSERT_EQ(r.ExitCode, 0) << r.Err;
  const TStringList lines = SplitLines(r.Out);
  size_t at = 0;
  for (size_t f = 0; f < outputs.size(); ++f) {
    SCOPED_TRACE(sources[f]);
    ASSERT_LT(at, lines.size());
    EXPECT_EQ(lines[at++], "file 0 ");
    for (const std::string& written : SplitLines(test::ReadFile(outputs[f]))) {
      if (written.find("-->") == std::string::npos) continue;
      ASSERT_LT(at, lines.size());
      EXPECT_EQ(lines[at++], WrittenSettings(written)) << written;
    }
  }
  EXPECT_EQ(at, lines.size());
}

}  // namespace
}  // namespace lanternix
