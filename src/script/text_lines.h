// A file's text and its lines. The text is kept once and every line is a
// view into it: a reader looks at a file of megabytes without a copy of
// each of its lines. Readers copy what an item keeps.
#pragma once

#include <cstddef>
#include <initializer_list>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "script/records.h"

namespace lanternix {

class TTextLines {
 public:
  using const_iterator = std::vector<std::string_view>::const_iterator;

  TTextLines() = default;
  // Lines given one by one, each kept as it is (line ends inside included),
  // for the tests and the generated inputs that build their lines.
  TTextLines(const TStringList& lines);  // NOLINT(google-explicit-constructor): a list reads as its lines
  TTextLines(std::initializer_list<std::string_view> lines);
  // A file's text split at CR LF, CR or LF, as SplitLines splits; the text is moved in.
  static TTextLines Split(std::string text);

  size_t size() const { return Lines_.size(); }
  bool empty() const { return Lines_.empty(); }
  std::string_view operator[](size_t index) const { return Lines_[index]; }
  const_iterator begin() const { return Lines_.begin(); }
  const_iterator end() const { return Lines_.end(); }

  // The lines joined, each followed by CR LF: the text itself when it is
  // already so (no copy); otherwise built into storage, which is returned.
  std::string_view JoinedWithCrLf(std::string& storage) const;

 private:
  template <class TList>
  void Keep(const TList& lines);

  // Shared, so that a copy's views stay valid; never changed once split.
  std::shared_ptr<const std::string> Text_;
  std::vector<std::string_view> Lines_;
  // Every line is followed by CR LF in Text_, the last one too.
  bool CrLfJoined_ = false;
};

}  // namespace lanternix
