// Our WebVTT played by a real browser: Debian's chromium loads a page with a
// short clip and our file as its default track, headless, and the page lists
// the track's cues; each must be ours, with its times, its text as written
// and the words our SubRip output shows.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "script/placement.h"
#include "script/script.h"
#include "support/format_util.h"
#include "support/test_util.h"

namespace lanternix {
namespace {

// The page writes one line per cue into its <pre>: start|end|text|shown, the
// two texts percent-encoded, so that no markup of theirs reaches the DOM.
const char kPage[] = R"(<!DOCTYPE html>
<html><body>
<video id="v" src="clip.webm" width="640" height="360" muted preload="auto">
<track id="t" kind="subtitles" srclang="en" src="cues.vtt" default>
</video>
<pre id="out">pending</pre>
<script>
const track = document.getElementById('t');
function list() {
  let s = 'cues ' + track.track.cues.length + '\n';
  for (const c of track.track.cues)
    s += c.startTime.toFixed(3) + '|' + c.endTime.toFixed(3) + '|' + encodeURIComponent(c.text) + '|' +
         encodeURIComponent(c.getCueAsHTML().textContent) + '\n';
  document.getElementById('out').textContent = s;
}
track.addEventListener('load', list);
track.addEventListener('error', () => { document.getElementById('out').textContent = 'track error'; });
if (track.readyState === 2) list();
</script>
</body></html>
)";

struct TCue {
  int32_t start = 0, end = 0;
  std::string text;   // as written
  std::string shown;  // the words, lines joined by "\n"
};

int32_t Ms(const std::string& seconds) { return static_cast<int32_t>(std::lround(std::stod(seconds) * 1000)); }

// The lines of the page's list, after its "cues N" line.
std::vector<TCue> BrowserCues(const std::string& dom) {
  const size_t from = dom.find("<pre id=\"out\">");
  const size_t to = dom.find("</pre>", from);
  EXPECT_NE(from, std::string::npos) << dom;
  if (from == std::string::npos || to == std::string::npos) return {};
  const TStringList lines = SplitLines(dom.substr(from + 14, to - from - 14));
  EXPECT_TRUE(!lines.empty() && lines[0].rfind("cues ", 0) == 0) << "the page says: " << (lines.empty() ? "" : lines[0]);
  std::vector<TCue> cues;
  for (size_t k = 1; k < lines.size(); ++k) {
    std::vector<std::string> fields;
    for (size_t at = 0, bar; (bar = lines[k].find('|', at)); at = bar + 1) {
      fields.push_back(lines[k].substr(at, bar == std::string::npos ? bar : bar - at));
      if (bar == std::string::npos) break;
    }
    if (fields.size() != 4) {
      ADD_FAILURE() << "unreadable line: " << lines[k];
      continue;
    }
    cues.push_back({Ms(fields[0]), Ms(fields[1]), test::PercentDecoded(fields[2]), test::PercentDecoded(fields[3])});
  }
  return cues;
}

// Our WebVTT's cues read plainly: a time line, then text lines up to a blank line.
std::vector<TCue> WrittenCues(const std::string& vtt) {
  std::vector<TCue> cues;
  const TStringList lines = SplitLines(vtt);
  const auto clock = [](const std::string& t) {
    return ((std::stoi(t.substr(0, 2)) * 60 + std::stoi(t.substr(3, 2))) * 60 + std::stoi(t.substr(6, 2))) * 1000 +
           std::stoi(t.substr(9, 3));
  };
  for (size_t i = 0; i < lines.size(); ++i) {
    if (lines[i].find(" --> ") == std::string::npos) continue;
    TCue cue{clock(lines[i].substr(0, 12)), clock(lines[i].substr(17, 12)), {}, {}};
    for (++i; i < lines.size() && !lines[i].empty(); ++i) cue.text += (cue.text.empty() ? "" : "\n") + lines[i];
    cues.push_back(cue);
  }
  return cues;
}

// Our SubRip's entry texts, lines joined by "\n". The document keeps "<" and
// ">" as references, which SubRip writes as they are.
std::vector<std::string> SubRipTexts(const std::string& srt) {
  std::vector<std::string> texts;
  const TStringList lines = SplitLines(srt);
  for (size_t i = 0; i < lines.size(); ++i) {
    if (lines[i].find(" --> ") == std::string::npos) continue;
    std::string text;
    for (++i; i < lines.size() && !lines[i].empty(); ++i) text += (text.empty() ? "" : "\n") + lines[i];
    // A "{\an8}" places the entry; players show none of it.
    texts.push_back(WithoutOverrideBlocks(ReplaceAll(ReplaceAll(text, "&lt;", "<"), "&gt;", ">")));
  }
  return texts;
}

TEST(WebVTTChromium, ABrowserPlaysOurCues) {
  if (!test::HaveProgram("chromium")) GTEST_SKIP() << "chromium is not on the PATH";
  if (!test::HaveProgram("ffmpeg")) GTEST_SKIP() << "ffmpeg is not on the PATH (it makes the clip)";
  TScript s;
  test::Read(s, "vtt", test::ReadFile(test::DataPath("webvtt/cue_forms.vtt")), {"VTT0"});
  const std::string vtt = test::Build(s, "vtt", 1);
  const std::vector<TCue> written = WrittenCues(vtt);
  const std::vector<std::string> srt = SubRipTexts(test::Build(s, "srt", 1));
  ASSERT_EQ(written.size(), srt.size());
  ASSERT_GE(written.size(), 3u);

  test::TempDir dir;
  test::WriteFile(dir / "cues.vtt", vtt);
  test::WriteFile(dir / "page.html", kPage);
  const test::RunResult clip = test::Run({"ffmpeg", "-nostdin", "-v", "error", "-f", "lavfi", "-i",
                                          "color=c=navy:s=320x180:d=8:r=10", "-c:v", "libvpx", dir / "clip.webm"});
  ASSERT_EQ(clip.ExitCode, 0) << clip.Err;
  const test::RunResult page = test::Run(test::HeadlessChromium(dir, {"--dump-dom"}));
  ASSERT_EQ(page.ExitCode, 0) << page.Err;

  const std::vector<TCue> played = BrowserCues(page.Out);
  ASSERT_EQ(played.size(), written.size()) << page.Out;
  for (size_t k = 0; k < played.size(); ++k) {
    EXPECT_EQ(played[k].start, written[k].start) << k;
    EXPECT_EQ(played[k].end, written[k].end) << k;
    EXPECT_EQ(played[k].text, written[k].text) << k;
    EXPECT_EQ(played[k].shown, srt[k]) << k;
  }
}

}  // namespace
}  // namespace lanternix
