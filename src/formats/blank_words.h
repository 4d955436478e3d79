// Blank-separated words, as the JacoSub and ZeroG readers split their
// event lines. Only the blank (code 32) separates: a tab belongs to a word.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace lanternix {

struct TWordSpan {
  size_t Start = 0;  // 0-based offset of the word's first character
  size_t End = 0;    // offset just past its last character
};

// The first maxWords words of text from offset from on.
inline std::vector<TWordSpan> BlankWords(std::string_view text, size_t from, size_t maxWords) {
  std::vector<TWordSpan> words;
  size_t pos = from;
  while (words.size() < maxWords) {
    while (pos < text.size() && text[pos] == ' ') ++pos;
    if (pos >= text.size()) break;
    TWordSpan word{pos, pos};
    while (word.End < text.size() && text[word.End] != ' ') ++word.End;
    words.push_back(word);
    pos = word.End;
  }
  return words;
}

// Word number n (from 1) of the spans, empty when the line lacks it.
inline std::string WordAt(std::string_view text, const std::vector<TWordSpan>& words, size_t n) {
  if (n == 0 || n > words.size()) return {};
  const TWordSpan& w = words[n - 1];
  return std::string(text.substr(w.Start, w.End - w.Start));
}

}  // namespace lanternix
