// A file's text and its lines. The text is kept once and every line is a
// place in it: a reader looks at a file of megabytes without a copy of
// each of its lines. The table of where they lie is made when a line is
// first asked for by its index; a reader that goes through them in order
// walks them (Walk) without one. That makes the table on a first const
// call: a TTextLines is read by one thread at a time.
#pragma once

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <iterator>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "script/records.h"

namespace lanternix {

class TTextLines {
  // Where a line lies in the text: a film's half a million lines cost eight
  // bytes each, not a view's sixteen. A text of 4 GiB or more is refused.
  struct TSpan {
    uint32_t Start;
    uint32_t Size;
  };

 public:
  class const_iterator {
   public:
    using iterator_category = std::random_access_iterator_tag;
    using value_type = std::string_view;
    using difference_type = std::ptrdiff_t;
    using pointer = void;
    using reference = std::string_view;

    const_iterator() = default;
    std::string_view operator*() const { return Lines_->operator[](Index_); }
    std::string_view operator[](difference_type n) const { return *(*this + n); }
    const_iterator& operator++() { ++Index_; return *this; }
    const_iterator operator++(int) { const_iterator old = *this; ++Index_; return old; }
    const_iterator& operator--() { --Index_; return *this; }
    const_iterator operator--(int) { const_iterator old = *this; --Index_; return old; }
    const_iterator& operator+=(difference_type n) {
      Index_ = static_cast<size_t>(static_cast<difference_type>(Index_) + n);
      return *this;
    }
    const_iterator& operator-=(difference_type n) { return *this += -n; }
    friend const_iterator operator+(const_iterator it, difference_type n) { return it += n; }
    friend const_iterator operator+(difference_type n, const_iterator it) { return it += n; }
    friend const_iterator operator-(const_iterator it, difference_type n) { return it -= n; }
    friend difference_type operator-(const const_iterator& a, const const_iterator& b) {
      return static_cast<difference_type>(a.Index_) - static_cast<difference_type>(b.Index_);
    }
    friend bool operator==(const const_iterator& a, const const_iterator& b) { return a.Index_ == b.Index_; }
    friend auto operator<=>(const const_iterator& a, const const_iterator& b) { return a.Index_ <=> b.Index_; }

   private:
    friend class TTextLines;
    const_iterator(const TTextLines* lines, size_t index) : Lines_(lines), Index_(index) {}
    const TTextLines* Lines_ = nullptr;
    size_t Index_ = 0;
  };

  TTextLines() = default;
  // Lines given one by one, each kept as it is (line ends inside included),
  // for the tests and the generated inputs that build their lines.
  TTextLines(const TStringList& lines);  // NOLINT(google-explicit-constructor): a list reads as its lines
  TTextLines(std::initializer_list<std::string_view> lines);
  // A file's text split at CR LF, CR or LF, as SplitLines splits; the text is moved in.
  static TTextLines Split(std::string text);

  // The lines one after another, for a reader that goes forward: a film's
  // half a million lines then need no table. A copy walks on by itself,
  // so a reader looks ahead on a copy.
  class TWalk {
   public:
    // The next line; false after the last.
    bool Next(std::string_view& line);
    // The index of the line Next gave last.
    size_t Index() const { return Index_ - 1; }

   private:
    friend class TTextLines;
    explicit TWalk(const TTextLines& lines) : Lines_(&lines) {}
    const TTextLines* Lines_;
    size_t Index_ = 0;  // of the line Next gives next
    size_t Offset_ = 0;  // where it starts in a split text
  };
  TWalk Walk() const { return TWalk(*this); }

  size_t size() const { return Table().size(); }
  bool empty() const { return Table().empty(); }
  std::string_view operator[](size_t index) const {
    const TSpan span = Table()[index];
    return {Text_->data() + span.Start, span.Size};
  }
  const_iterator begin() const { return {this, 0}; }
  const_iterator end() const { return {this, size()}; }

  // The text the lines lie in, for a document that keeps places in it.
  const std::shared_ptr<const std::string>& Source() const { return Text_; }

  // The lines joined, each followed by CR LF: the text itself when it is
  // already so (no copy); otherwise built into storage, which is returned.
  std::string_view JoinedWithCrLf(std::string& storage) const;

 private:
  template <class TList>
  void Keep(const TList& lines);
  const std::vector<TSpan>& Table() const;
  void AddSpan(size_t start, size_t size) const {
    Spans_.push_back({static_cast<uint32_t>(start), static_cast<uint32_t>(size)});
  }

  // Shared, so that a copy's lines stay valid; never changed once split.
  std::shared_ptr<const std::string> Text_;
  mutable std::vector<TSpan> Spans_;
  // Split_: Text_ is a file's text, its lines found at its line ends; the
  // table is made (Tabled_) when first asked. Otherwise the lines were given
  // one by one, and the table is where each lies.
  bool Split_ = false;
  mutable bool Tabled_ = false;
};

}  // namespace lanternix
