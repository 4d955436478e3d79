// What the SAMI and RealText tests share: building a script item by item,
// and SubRip entries as the peer checks compare them (the start and the
// visible text, tags dropped, each line trimmed, cleared screens left out).
#pragma once

#include <cstdint>
#include <memory>
#include <ostream>
#include <set>
#include <string>
#include <vector>

#include "script/script.h"
#include "support/test_util.h"

namespace lanternix::test {

inline void AddText(TScript& s, int32_t time, int32_t length, const std::string& text,
                    int32_t classNo = 1, uint8_t status = kStatusText) {
  auto item = s.NewItem();
  item->Time = time;
  item->Length = length;
  item->Text = text;
  item->Class = classNo;
  item->Status = status;
  s.AddItem(std::move(item));
}

struct TShownText {
  int32_t Start = 0;
  std::string Text;
  bool operator==(const TShownText&) const = default;
};

inline std::ostream& operator<<(std::ostream& os, const TShownText& t) {
  return os << t.Start << " \"" << t.Text << "\"";
}

inline std::string VisibleText(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) {
    const std::string shown = Trim(StripTags(line));
    if (shown.empty() || shown == "&nbsp;") continue;
    if (!text.empty()) text += "\n";
    text += shown;
  }
  return text;
}

inline int32_t SrtTime(const std::string& t) {
  return ((std::stoi(t.substr(0, 2)) * 60 + std::stoi(t.substr(3, 2))) * 60 + std::stoi(t.substr(6, 2))) *
             1000 + std::stoi(t.substr(9, 3));
}

// Entries of a SubRip text; those with nothing visible are dropped.
inline std::vector<TShownText> ShownTexts(const std::string& srt) {
  std::vector<TShownText> shown;
  const TStringList lines = SplitLines(srt);
  for (size_t i = 0; i < lines.size(); ++i) {
    if (lines[i].find(" --> ") == std::string::npos) continue;
    std::vector<std::string> body;
    size_t j = i + 1;
    for (; j < lines.size() && !Trim(lines[j]).empty(); ++j) body.push_back(lines[j]);
    const std::string text = VisibleText(body);
    if (!text.empty()) shown.push_back({SrtTime(Trim(lines[i])), text});
    i = j;
  }
  return shown;
}

// Each shown line with its start: what two readers of one file must agree
// on, however they group lines into entries.
using TShownLines = std::set<std::pair<int32_t, std::string>>;

inline TShownLines LinesOf(const std::vector<TShownText>& entries) {
  TShownLines lines;
  for (const auto& e : entries)
    for (const std::string& line : SplitLines(e.Text)) lines.insert({e.Start, line});
  return lines;
}

// What ffmpeg shows of a subtitle file, read through its SubRip output.
inline std::vector<TShownText> FfmpegShownTexts(const std::string& path,
                                                const std::vector<std::string>& inputOptions = {}) {
  std::vector<std::string> argv = {"ffmpeg", "-nostdin", "-v", "error"};
  argv.insert(argv.end(), inputOptions.begin(), inputOptions.end());
  argv.insert(argv.end(), {"-i", path, "-f", "srt", "-"});
  return ShownTexts(Run(argv).Out);
}

}  // namespace lanternix::test
