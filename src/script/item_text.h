// An item's text. Most texts a reader takes are a line of the file as it
// stands, and a film has a hundred thousand of them: such a text is a place
// in the file's text, which the item's document keeps for as long as its
// items (TScript::KeepSource), instead of a copy. A text every item of a
// kind starts with (the template's, a reader's clearing text) is a constant
// of the program, which copies refer to as well. Every other text is the
// item's own bytes, allocated to their size.
#pragma once

#include <cstdint>
#include <cstring>
#include <ostream>
#include <string>
#include <string_view>
#include <utility>

namespace lanternix {

class TItemText {
 public:
  TItemText() noexcept = default;
  TItemText(std::string_view text) { Own(text); }  // NOLINT(google-explicit-constructor): reads as its text
  TItemText(const std::string& text) : TItemText(std::string_view(text)) {}  // NOLINT(google-explicit-constructor)
  TItemText(const char* text) : TItemText(std::string_view(text)) {}  // NOLINT(google-explicit-constructor)
  // A copy, and a moved place, own their bytes: a place is only valid in
  // the document that keeps its file, and a copy may outlive that. Copies
  // of a constant refer to it.
  TItemText(const TItemText& other) { *this = other; }
  TItemText(TItemText&& other) { *this = std::move(other); }
  TItemText& operator=(const TItemText& other) {
    if (this == &other) return *this;
    if (other.Kind_ != TKind::Constant) return *this = other.view();
    Release();
    Take(other);
    return *this;
  }
  TItemText& operator=(TItemText&& other) {
    if (this == &other) return *this;
    if (other.Kind_ == TKind::Place) return *this = other.view();
    Release();
    Take(other);
    other.Forget();
    return *this;
  }
  TItemText& operator=(std::string_view text) {
    TItemText copy;  // made first: text may be a part of this one
    copy.Own(text);
    Swap(copy);
    return *this;
  }
  TItemText& operator=(const std::string& text) { return *this = std::string_view(text); }
  TItemText& operator=(const char* text) { return *this = std::string_view(text); }
  ~TItemText() { Release(); }

  // Takes text as a place in a text the item's document keeps, not copied.
  void Refer(std::string_view kept) {
    Release();
    Data_ = kept.data();
    Size_ = CheckedSize(kept.size());
  }
  // A text that lives as long as the program, which copies refer to too.
  static TItemText Constant(std::string_view immortal) {
    TItemText text;
    text.Refer(immortal);
    text.Kind_ = TKind::Constant;
    return text;
  }
  // Bytes of its own, size of them, written by fill(char* bytes).
  template <class TFill>
  void Fill(size_t size, TFill fill) {
    TItemText made;
    made.Allocate(size);
    fill(const_cast<char*>(made.Data_));
    Swap(made);
  }
  void clear() { Release(); }

  std::string_view view() const { return {Data_, Size_}; }
  operator std::string_view() const { return view(); }  // NOLINT(google-explicit-constructor)
  std::string str() const { return std::string(view()); }
  const char* data() const { return Data_; }
  size_t size() const { return Size_; }
  bool empty() const { return Size_ == 0; }
  char operator[](size_t index) const { return Data_[index]; }
  size_t find(std::string_view what, size_t from = 0) const { return view().find(what, from); }
  size_t find(char what, size_t from = 0) const { return view().find(what, from); }
  // Whether the text is a place in its document's file, not bytes of its own.
  bool IsPlace() const { return Kind_ == TKind::Place && Size_ > 0; }

  friend bool operator==(const TItemText& a, const TItemText& b) { return a.view() == b.view(); }
  friend bool operator==(const TItemText& a, std::string_view b) { return a.view() == b; }
  friend bool operator==(const TItemText& a, const std::string& b) { return a.view() == b; }
  friend bool operator==(const TItemText& a, const char* b) { return a.view() == b; }
  friend std::ostream& operator<<(std::ostream& out, const TItemText& text) { return out << text.view(); }

 private:
  static uint32_t CheckedSize(size_t size);
  void Own(std::string_view text) {
    if (text.empty()) return;
    Allocate(text.size());
    std::memcpy(const_cast<char*>(Data_), text.data(), text.size());
  }
  void Allocate(size_t size);
  void Release() {
    if (Kind_ == TKind::Owned) delete[] Data_;
    Forget();
  }
  void Forget() {
    Data_ = nullptr;
    Size_ = 0;
    Kind_ = TKind::Place;
  }
  // other's bytes as they are: its own (then other lets them go) or a constant.
  void Take(const TItemText& other) {
    Data_ = other.Data_;
    Size_ = other.Size_;
    Kind_ = other.Kind_;
  }
  void Swap(TItemText& other) {
    std::swap(Data_, other.Data_);
    std::swap(Size_, other.Size_);
    std::swap(Kind_, other.Kind_);
  }

  enum class TKind : uint8_t { Place, Owned, Constant };
  // Allocated with new[] when Owned; otherwise a place in a kept text or a
  // constant, or nothing.
  const char* Data_ = nullptr;
  uint32_t Size_ = 0;
  TKind Kind_ = TKind::Place;
};

}  // namespace lanternix
