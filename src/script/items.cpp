// The item list and the class, actor and group tables.
#include <algorithm>

#include "script/quoted.h"
#include "script/script.h"

namespace lanternix {

namespace {

constexpr std::string_view kNonBreakingSpace = "&nbsp;";

// Each run of blanks and "&nbsp;" that holds an "&nbsp;" as one blank.
std::string BlankNonBreakingSpaces(std::string_view text) {
  std::string r;
  r.reserve(text.size());
  for (size_t i = 0; i < text.size();) {
    if (!text.substr(i).starts_with(kNonBreakingSpace)) {
      r += text[i++];
      continue;
    }
    while (!r.empty() && r.back() == ' ') r.pop_back();
    r += ' ';
    while (i < text.size() && (text[i] == ' ' || text.substr(i).starts_with(kNonBreakingSpace)))
      i += text[i] == ' ' ? 1 : kNonBreakingSpace.size();
  }
  return r;
}

// "&nbsp;" is a clear-screen entry when it is the whole text, blanks aside;
// inside a text it is a blank, so that the words on either side stay apart.
// Tags around nothing but "&nbsp;" stay as they are: the writers show
// nothing of them, where a blank would be a line of its own.
void SettleNonBreakingSpaces(TScriptItem& item) {
  if (item.Text.find(kNonBreakingSpace) == std::string::npos) return;
  std::string blanked = BlankNonBreakingSpaces(item.Text);
  if (TrimView(blanked).empty()) {
    item.Text = kNonBreakingSpace;
    item.Status = kStatusClear;
  } else if (!TrimView(StripTags(blanked)).empty()) {
    item.Text = std::move(blanked);
  }
}

// Finds name among entries 0..count (the last match), or adds it as count + 1.
template <class Entry, class Init>
int32_t FindOrAdd(std::array<Entry, kTableSize>& table, uint8_t& count, const std::string& name,
                  const char* what, Init init) {
  for (int n = count; n >= 0; --n)
    if (table[n].Name == name) return n;
  if (count >= kMaxTableEntry)
    throw ETableFullError(std::string("Too many ") + what + " (at most 200): cannot add \"" + QuotedInput(name) + "\"");
  const uint8_t n = ++count;
  table[n].Name = name;
  init(table[n], n);
  return n;
}

}  // namespace

void TScript::AddItem(std::unique_ptr<TScriptItem> item) {
  if (!item) return;
  if (item->Class == 0) item->Class = ClassCount > 0 ? ClassCount : AddClass(DefaultClassName());
  if (item->UID == -1) item->UID = NextUID();
  if (item->Text.find('\t') != std::string_view::npos) {
    std::string text = item->Text.str();
    std::erase(text, '\t');
    item->Text = text;
  }
  ListUID(item->UID);
  Items.push_back(std::move(item));
}

void TScript::ListUID(int32_t uid) {
  if (UIDsListed) ListedUIDs.insert(ListedUIDs.end(), uid);  // numbers mostly ascend: the hint makes that constant time
}

int32_t TScript::NextUID() { return LastUID = CheckedAdd(LastUID, 1); }

bool TScript::UIDInUse(int32_t uid) {
  if (uid != -1) FileUIDsTaken = true;
  if (uid > LastUID) {
    LastUID = uid;
    return false;
  }
  if (!UIDsListed) {
    UIDsListed = true;
    for (const auto& item : Items) ListUID(item->UID);
  }
  return ListedUIDs.contains(uid);
}

void TScript::OffsetUIDs(int32_t offset) {
  const int32_t last = CheckedAdd(LastUID, offset);
  ListedUIDs.clear();
  for (auto& item : Items) ListUID(item->UID = CheckedAdd(item->UID, offset));
  LastUID = last;
}

std::string TScript::DefaultClassName() const {
  if (ClassCount >= kMaxTableEntry) return Classes[1].Name;
  for (int k = 0;; ++k) {
    const std::string name = "CC" + std::to_string(k);
    bool used = false;
    for (int c = 1; c <= ClassCount && !used; ++c) used = Classes[c].Name == name;
    if (!used) return name;
  }
}

int32_t TScript::AddClass(const std::string& name) {
  return FindOrAdd(Classes, ClassCount, name, "classes", [&name](TSubtitleClassItem& c, int n) {
    c.DisplayName = name + "_" + std::to_string(n);
    c.Lang.clear();
    c.Formatting.reset();
  });
}

int32_t TScript::AddActor(const std::string& name) {
  return FindOrAdd(Actors, ActorCount, name, "actors", [](TScriptActor&, int) {});
}

int32_t TScript::AddGroup(const std::string& name) {
  return FindOrAdd(Groups, GroupCount, name, "groups", [](TScriptGroup& g, int) { g.Formatting.reset(); });
}

int32_t TScript::ClassIndexOf(const std::string& name) const {
  for (int c = ClassCount; c >= 1; --c)
    if (Classes[c].Name == name) return c;
  return -1;
}

int32_t TScript::GroupIndexOf(const std::string& name) const {
  for (int g = GroupCount; g >= 0; --g)
    if (Groups[g].Name == name) return g;
  return 0;
}

std::string TScript::ClassNameOf(int32_t number) const {
  return number >= 0 && number <= ClassCount ? Classes[number].Name : Classes[0].Name;
}

std::string TScript::ActorNameOf(int32_t number) const {
  return number >= 0 && number <= ActorCount ? Actors[number].Name : Actors[0].Name;
}

void TScript::ResolveFormatting(const TScriptItem& item, TSubTextFormatting& style) const {
  style = ProjectDefaults();
  if (item.UID == -1) return;
  auto inTable = [](int32_t n) { return n >= 0 && n <= kMaxTableEntry; };
  if (item.Format)
    style = *item.Format;
  else if (inTable(item.Group) && Groups[item.Group].Formatting)
    style = *Groups[item.Group].Formatting;
  else if (inTable(item.Class) && Classes[item.Class].Formatting)
    style = *Classes[item.Class].Formatting;
}

int32_t TScript::LastItemTime() const { return Items.empty() ? 0 : Items.back()->Time; }

bool TScript::InRange(int32_t x, int32_t start, int32_t length) {
  const int64_t s = start;
  return s <= x && x <= s + length;
}

void TScript::NormalizeItems() {
  if (Items.empty()) return;
  Items.reserve(Items.size() * 2);
  for (const auto& i : Items) LastUID = std::max(LastUID, i->UID);
  for (auto& i : Items) {
    if (i->UID == -1) ListUID(i->UID = NextUID());
    SettleNonBreakingSpaces(*i);
  }
  SortItemsByTime();
  FillMissingLengths();
  TScriptItem& last = *Items.back();
  if (last.Length < 0) last.Length = ReadingLength(last.Text);
}

// Long enough to read: 50 ms a visible character, at least half a second.
int32_t TScript::ReadingLength(std::string_view text) {
  const int64_t visible = static_cast<int64_t>(CodePointCount(StripTags(text)));
  return static_cast<int32_t>(std::clamp<int64_t>(50 * visible, 500, INT32_MAX));
}

// By Time, then UID, then list position. The keys are sorted apart from the
// items: comparing through a pointer per item misses the cache on large scripts.
void TScript::SortItemsByTime() {
  struct Key {
    int32_t Time, UID;
    uint32_t Index;
    bool operator<(const Key& o) const {
      return Time != o.Time ? Time < o.Time : UID != o.UID ? UID < o.UID : Index < o.Index;
    }
  };
  // Readers mostly leave the list in order already: no keys are made for it.
  const auto before = [](const std::unique_ptr<TScriptItem>& a, const std::unique_ptr<TScriptItem>& b) {
    return a->Time != b->Time ? a->Time < b->Time : a->UID < b->UID;
  };
  if (std::is_sorted(Items.begin(), Items.end(), before)) return;
  std::vector<Key> keys;
  keys.reserve(Items.size());
  for (size_t i = 0; i < Items.size(); ++i)
    keys.push_back({Items[i]->Time, Items[i]->UID, static_cast<uint32_t>(i)});
  std::sort(keys.begin(), keys.end());
  std::vector<std::unique_ptr<TScriptItem>> sorted;
  sorted.reserve(Items.capacity());
  for (const Key& k : keys) sorted.push_back(std::move(Items[k.Index]));
  Items = std::move(sorted);
}

// An item without a duration lasts until the next later item of its class.
// One backward pass: the list is sorted by Time, so the first later item
// with a greater Time is the nearest one seen with a Time above this one's.
// The last timed item of a class that is not the list's last class would
// keep no duration at all and vanish from timeline output; it gets a
// reading length instead.
void TScript::FillMissingLengths() {
  struct Next {
    bool seen = false;
    int32_t time = 0;         // Time of the nearest later item of the class
    bool haveGreater = false;
    int32_t greater = 0;      // nearest later Time above that
  };
  std::array<Next, kTableSize> next{};
  for (auto it = Items.rbegin(); it != Items.rend(); ++it) {
    TScriptItem& i = **it;
    if (i.Class < 1 || i.Class > ClassCount) continue;
    Next& n = next[i.Class];
    if (n.seen && n.time > i.Time) {
      n.haveGreater = true;
      n.greater = n.time;
    }
    n.seen = true;
    n.time = i.Time;
    if (i.Time < 0 || i.Length >= 0) continue;
    if (n.haveGreater)
      i.Length = CheckedSub(n.greater, i.Time);
    else if (i.Length == NoTimeValue && &i != Items.back().get())
      i.Length = ReadingLength(i.Text);
  }
}

}  // namespace lanternix
