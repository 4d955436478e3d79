// Our WebVTT's placement as a browser reads it: Debian's chromium loads a
// page with our WebVTT of a SubRip and of an ASS source as two tracks, and
// the page lists each cue's settings as the browser parsed them. A setting
// the browser refuses leaves the cue at the bottom centre, as does one that
// the writer never wrote.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "support/test_util.h"

namespace lanternix::test {
namespace {

// One line per cue: track|text|line|snapToLines|position|align. Chromium's
// VTTCue has no lineAlign, so that setting cannot be read back here.
const char kPage[] = R"(<!DOCTYPE html>
<html><body>
<video width="640" height="360" muted>
<track id="srt" kind="subtitles" srclang="en" src="srt.vtt">
<track id="ass" kind="subtitles" srclang="en" src="ass.vtt">
</video>
<pre id="out">pending</pre>
<script>
const tracks = [...document.querySelectorAll('track')];
const lines = [];
let waiting = tracks.length;
function list(t) {
  for (const c of t.track.cues)
    lines.push([t.id, encodeURIComponent(c.text), c.line, c.snapToLines, c.position, c.align].join('|'));
  if (--waiting === 0) document.getElementById('out').textContent = 'cues\n' + lines.join('\n');
}
for (const t of tracks) {
  t.addEventListener('load', () => list(t));
  t.addEventListener('error', () => { document.getElementById('out').textContent = 'track error: ' + t.id; });
  // A hidden track loads without a video to play.
  t.track.mode = 'hidden';
}
</script>
</body></html>
)";

struct TCueSettings {
  std::string line, snapToLines, position, align;
  bool operator==(const TCueSettings&) const = default;
};

std::ostream& operator<<(std::ostream& os, const TCueSettings& s) {
  return os << "line " << s.line << (s.snapToLines == "true" ? "" : " (a percentage)") << ", position " << s.position
            << ", align " << s.align;
}

const TCueSettings kBottom = {"auto", "true", "auto", "center"};
const TCueSettings kTop = {"0", "true", "auto", "center"};
const TCueSettings kTopLeft = {"0", "true", "auto", "left"};
const TCueSettings kTopRight = {"0", "true", "auto", "right"};
const TCueSettings kMiddle = {"50", "false", "auto", "center"};

struct TCueCase {
  const char* text;  // as the browser shows it: no override block left
  TCueSettings want;
};

// tests/data/placement/placed.srt
const TCueCase kFromSubRip[] = {
    {"Top text", kTop},          {"Bottom text", kBottom},       {"<i>Leaning words</i>", kBottom},
    {"Leaning words", kBottom},  {"Top left", kTopLeft},         {"Top right", kTopRight},
    {"Middle text", kMiddle},
};
// tests/data/placement/placed.ass: the cues its styles place.
const TCueCase kFromSubStationStyles[] = {
    {"Top by style", kTop},
    {"Bottom text", kBottom},
    {"<i>Leaning words</i>", kBottom},
};
// tests/data/placement/placed.ass: the cues its "\an" codes place.
const TCueCase kFromSubStationCodes[] = {
    {"Top by code", kTop},
    {"Top left", kTopLeft},
    {"Top right", kTopRight},
    {"Middle text", kMiddle},
};

// The cues of each track, by text, as the page listed them.
using TTrackCues = std::map<std::string, std::map<std::string, TCueSettings>>;

TTrackCues BrowserCues(const std::string& dom) {
  const size_t from = dom.find("<pre id=\"out\">"), to = dom.find("</pre>", from);
  if (from == std::string::npos || to == std::string::npos) {
    ADD_FAILURE() << "the page lists nothing: " << dom;
    return {};
  }
  std::vector<std::string> lines;
  std::istringstream list(dom.substr(from + 14, to - from - 14));
  for (std::string line; std::getline(list, line);) lines.push_back(line);
  EXPECT_TRUE(!lines.empty() && lines[0] == "cues") << "the page says: " << (lines.empty() ? "" : lines[0]);
  TTrackCues cues;
  for (size_t k = 1; k < lines.size(); ++k) {
    std::vector<std::string> f;
    std::istringstream fields(lines[k]);
    for (std::string field; std::getline(fields, field, '|');) f.push_back(field);
    if (f.size() != 6) {
      ADD_FAILURE() << "unreadable line: " << lines[k];
      continue;
    }
    cues[f[0]][PercentDecoded(f[1])] = {f[2], f[3], f[4], f[5]};
  }
  return cues;
}

// Our WebVTT of both sources, as the browser read it: one browser for them all.
TTrackCues Played() {
  TempDir dir;
  for (const char* source : {"srt", "ass"}) {
    const RunResult r = RunCli({"-q", "-t", "vtt", "-o", dir / source, DataPath(std::string("placement/placed.") + source)});
    EXPECT_EQ(r.ExitCode, 0) << r.Err;
    std::filesystem::rename(dir / (std::string(source) + "/placed.vtt"), dir / (std::string(source) + ".vtt"));
  }
  WriteFile(dir / "page.html", kPage);
  const RunResult page = Run(HeadlessChromium(dir, {"--dump-dom"}));
  EXPECT_EQ(page.ExitCode, 0) << page.Err;
  return BrowserCues(page.Out);
}

void ExpectCues(const TTrackCues& played, const std::string& track, const std::vector<TCueCase>& cases) {
  const auto cues = played.find(track);
  ASSERT_NE(cues, played.end()) << "no cues from the " << track << " source";
  for (const TCueCase& c : cases) {
    const auto cue = cues->second.find(c.text);
    if (cue == cues->second.end()) {
      ADD_FAILURE() << "from " << track << ": no cue \"" << c.text << "\"";
      continue;
    }
    EXPECT_EQ(cue->second, c.want) << "from " << track << ": " << c.text;
  }
}

TEST(PlacementChromiumCli, ABrowserReadsThePlacementOfSubRipCodesAndSubStationStyles) {
  if (!HaveProgram("chromium")) GTEST_SKIP() << "chromium is not on the PATH";
  const TTrackCues played = Played();
  ExpectCues(played, "srt", {std::begin(kFromSubRip), std::end(kFromSubRip)});
  ExpectCues(played, "ass", {std::begin(kFromSubStationStyles), std::end(kFromSubStationStyles)});
}

TEST(PlacementChromiumCli, ABrowserReadsThePlacementOfSubStationCodes) {
  if (!HaveProgram("chromium")) GTEST_SKIP() << "chromium is not on the PATH";
  ExpectCues(Played(), "ass", {std::begin(kFromSubStationCodes), std::end(kFromSubStationCodes)});
}

}  // namespace
}  // namespace lanternix::test
