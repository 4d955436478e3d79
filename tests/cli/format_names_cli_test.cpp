// Names of formats as users type them: ids and aliases in any letter case,
// the nearest name offered for a typo, and --list-formats built from the
// registry's rows, as a table and as JSON.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <string>
#include <vector>

#include "formats/registry.h"
#include "support/test_util.h"

namespace lanternix::test {
namespace {

// Runs the command line tool on format names and on its own list of formats, and holds the answers
// against Formats(), the registry the test itself links. The name tests run with --dry-run or stop
// at a bad name, so they tell acceptance by exit code 0 and refusal by 2 and its message. The list
// tests walk the rows by index, since the output must keep the registry's order. SplitLines cuts
// the table for them: a final newline starts no further line, and a last line without one is kept.
std::vector<std::string> SplitLines(const std::string& text) {
  std::vector<std::string> lines;
  for (size_t start = 0, end; start < text.size(); start = end + 1) {
    end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    lines.push_back(text.substr(start, end - start));
  }
  return lines;
}

const std::string kSubRip = "1\r\n00:00:01,000 --> 00:00:02,000\r\nSubRip text\r\n\r\n";

struct TNameCase {
  const char* option;
  const char* name;
  const char* said;  // nullptr: accepted
};

// The messages name the long option, --to, although the rows type -t. A known name used in the
// wrong direction, such as mpl2 for output, gets a message of its own and no guess. The blank in
// "sami, substation" is part of a single argument.
const TNameCase kNames[] = {
    {"-t", "webvtt", nullptr},
    {"-t", "SubRip", nullptr},
    {"-t", "sami, substation", nullptr},
    {"--from", "subrip", nullptr},
    {"-t", "webvt", "unknown output format \"webvt\" in --to; did you mean \"webvtt\"? choose from lnx, smi,"},
    {"-t", "sr", "did you mean \"srt\"?"},  // the beginning of a name
    {"-t", "svt", "did you mean \"srt\"?"},  // one edit off, the most for a short name
    {"-t", "tsv", "choose from"},  // two off: no guess
    {"--from", "mircodvd", "unknown input format \"mircodvd\" in --from; did you mean \"microdvd\"?"},
    {"--from", "subrp", "did you mean \"subrip\"?"},  // an alias is offered as it is
    {"-t", "mpl2", "\"mpl2\" in --to is MPL2, which is only read"},
    {"--from", "s2k", "\"s2k\" in --from is Sasami 2000, which is only written"},
};

TEST(FormatNamesCli, IdsAndAliasesAreTakenAndTyposGetTheNearestName) {
  TempDir dir;
  WriteFile(dir / "a.srt", kSubRip);
  for (const auto& c : kNames) {
    const RunResult r = RunCli({"--dry-run", "-o", dir / "out", c.option, c.name, dir / "a.srt"});
    if (!c.said) {
      EXPECT_EQ(r.ExitCode, 0) << c.name << ": " << r.Err;
      continue;
    }
    EXPECT_EQ(r.ExitCode, 2) << c.name;
    EXPECT_NE(r.Err.find(c.said), std::string::npos) << c.name << ": " << r.Err;
  }
}

TEST(FormatNamesCli, ANameFarFromEveryFormatGetsNoGuess) {
  const RunResult r = RunCli({"-t", "xyzzy", "a.srt"});
  EXPECT_EQ(r.ExitCode, 2);
  EXPECT_NE(r.Err.find("unknown output format \"xyzzy\""), std::string::npos) << r.Err;
  // Checked apart, since the unknown-name message would be found with a guess after it too.
  EXPECT_EQ(r.Err.find("did you mean"), std::string::npos) << r.Err;
}

// Every alias of a writer writes that writer's extension.
TEST(FormatNamesCli, EveryAliasNamesItsFormat) {
  TempDir dir;
  WriteFile(dir / "a.srt", kSubRip);
  for (const TFormat& format : Formats()) {
    // Without Build a format is only read, so there is no output path to expect.
    if (!format.Build) continue;
    for (const char* alias : format.Aliases) {
      const RunResult r = RunCli({"--dry-run", "-o", dir / "out", "-t", alias, dir / "a.srt"});
      // A dry run prints the path of each output it would write, so standard output must be
      // exactly one line: the alias webvtt gives out/a.vtt.
      EXPECT_EQ(r.Out, dir / (std::string("out/a.") + format.WriteExtension) + "\n") << alias << ": " << r.Err;
    }
  }
}

TEST(ListFormatsCli, TheJsonHasEveryRowInTheRegistrysOrder) {
  const RunResult r = RunCli({"--list-formats", "--json"});
  ASSERT_EQ(r.ExitCode, 0) << r.Err;
  const nlohmann::json list = nlohmann::json::parse(r.Out);
  // Fatal, because the loop uses one index for both lists.
  ASSERT_EQ(list.size(), Formats().size());
  for (size_t i = 0; i < list.size(); ++i) {
    const TFormat& format = Formats()[i];
    const nlohmann::json& row = list[i];
    EXPECT_EQ(row["id"], format.Id);
    EXPECT_EQ(row["name"], FormatName(format));
    EXPECT_EQ(row["read"], format.Reads()) << format.Id;
    EXPECT_EQ(row["write"], format.Build != nullptr) << format.Id;
    EXPECT_EQ(row["aliases"].size(), format.Aliases.size()) << format.Id;
    EXPECT_FALSE(row["extensions"].empty()) << format.Id;
  }
  // These rows are picked by position, so a format added ahead of them in the registry moves them
  // and the numbers must follow.
  EXPECT_EQ(list[4]["aliases"], nlohmann::json::array({"webvtt"}));
  EXPECT_EQ(list[4]["extensions"], nlohmann::json::array({"vtt", "webvtt"}));
  EXPECT_EQ(list[9]["extensions"], nlohmann::json::array({"s2k"}));  // written only, named all the same
}

TEST(ListFormatsCli, TheTableHasAHeaderAndALinePerRowInAlignedColumns) {
  const RunResult r = RunCli({"--list-formats"});
  ASSERT_EQ(r.ExitCode, 0) << r.Err;
  const std::vector<std::string> lines = SplitLines(r.Out);
  ASSERT_EQ(lines.size(), Formats().size() + 1) << r.Out;
  EXPECT_TRUE(lines[0].starts_with("id ")) << lines[0];
  const size_t nameColumn = lines[0].find("name");
  for (size_t i = 0; i < Formats().size(); ++i) {
    EXPECT_TRUE(lines[i + 1].starts_with(std::string(Formats()[i].Id) + " ")) << lines[i + 1];
    // The name must begin where the header's does, so a wider id that pushed it to the right would
    // fail here.
    EXPECT_EQ(lines[i + 1].find(FormatName(Formats()[i])), nameColumn) << lines[i + 1];
  }
  // WebVTT's cells each begin at their column.
  const std::string& vtt = lines[1 + static_cast<size_t>(FindFormat("vtt") - Formats().data())];
  // The blank ending a cell shows that nothing follows it in its column: "webvtt " would not match
  // a longer list of aliases. The last cell has none and is compared only as a beginning.
  for (const auto& [column, cell] : {std::pair{"also", "webvtt "}, {"extensions", ".vtt .webvtt "}, {"read", "yes "},
                                     {"write", "yes "}, {"notes", "always UTF-8"}})
    EXPECT_EQ(vtt.substr(lines[0].find(column), std::string_view(cell).size()), cell) << vtt;
}

TEST(ListFormatsCli, JsonWithoutTheListIsAUsageError) {
  EXPECT_EQ(RunCli({"--json", "a.srt"}).ExitCode, 2);
}

}  // namespace
}  // namespace lanternix::test
