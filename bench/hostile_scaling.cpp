// Hostile inputs, each family generated at n and at 10n: the time must grow
// at most 12x for the tenfold input, or a quadratic path has come back.
// A new hostile shape gets its own row in kFamilies. Exits 1 when a family
// grows faster.
//
//   hostile_scaling [family-name ...]        (default: every family)
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "script/script.h"

using namespace lanternix;

namespace {

constexpr double kMaxGrowth = 12.0;
constexpr int kRuns = 5;

struct TFamily {
  const char* Name;
  const char* Shape;  // what the input is, for the table
  int BaseCount;      // n: the small input repeats its unit this often
  std::function<std::string(int count)> Make;
  std::function<void(const std::string& input)> Run;
};

std::string Repeat(const std::string& unit, int count) {
  std::string text;
  text.reserve(unit.size() * static_cast<size_t>(count));
  for (int i = 0; i < count; ++i) text += unit;
  return text;
}

// The native reader's last step for each block that carries no UID: it asks
// whether its number is taken before it joins the list.
void AddUnnumberedItems(const std::string& input) {
  TScript script;
  for (size_t at = input.find("[#SUB]"); at != std::string::npos; at = input.find("[#SUB]", at + 1)) {
    auto item = script.NewItem();
    if (script.UIDInUse(item->UID)) item->UID = script.NextUID();
    script.AddItem(std::move(item));
  }
}

// The native reader's key lines of one block, set by name in turn.
void SetKeyLines(const std::string& input) {
  TScript script;
  TScriptItem item = script.TemplateItem;
  for (size_t from = 0; from < input.size();) {
    const size_t end = std::min(input.find("\r\n", from), input.size());
    const size_t equals = input.find('=', from);
    script.SetFieldText(script.FieldIndexOf(input.substr(from, equals - from)),
                        input.substr(equals + 1, end - equals - 1), item);
    from = end + 2;
  }
}

const TFamily kFamilies[] = {
    {"ssa-face-brace", "{\\fn{} repeated in one event text", 50000,
     [](int n) { return Repeat("{\\fn{}", n); },
     [](const std::string& in) { TScript().SSATextToTags(in); }},
    {"lnx-no-uid", "[#SUB] blocks without a UID", 50000,
     [](int n) { return Repeat("[#SUB]\r\n", n); }, AddUnnumberedItems},
    {"lnx-key-after-long-text", "Rev=1 lines after a Text of 8 bytes a line", 20000,
     [](int n) { return "Text=" + std::string(static_cast<size_t>(n) * 8, 'x') + "\r\n" + Repeat("Rev=1\r\n", n); },
     SetKeyLines},
};

double BestTime(const TFamily& family, const std::string& input) {
  double best = 1e9;
  for (int run = 0; run < kRuns; ++run) {
    const auto t0 = std::chrono::steady_clock::now();
    family.Run(input);
    best = std::min(best, std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count());
  }
  return best;
}

bool Wanted(const TFamily& family, const std::vector<std::string>& names) {
  return names.empty() || std::find(names.begin(), names.end(), family.Name) != names.end();
}

}  // namespace

int main(int argc, char** argv) {
  const std::vector<std::string> names(argv + 1, argv + argc);
  bool linear = true;
  std::printf("%-26s %10s %10s %10s %8s  %s\n", "family", "n bytes", "n s", "10n s", "growth", "input");
  for (const TFamily& family : kFamilies) {
    if (!Wanted(family, names)) continue;
    const std::string small = family.Make(family.BaseCount);
    const std::string large = family.Make(family.BaseCount * 10);
    const double tSmall = BestTime(family, small);
    const double tLarge = BestTime(family, large);
    const double growth = tLarge / std::max(tSmall, 1e-6);
    const bool ok = growth <= kMaxGrowth;
    linear = linear && ok;
    std::printf("%-26s %10zu %10.4f %10.4f %7.2fx  %s%s\n", family.Name, small.size(), tSmall, tLarge,
                growth, family.Shape, ok ? "" : "  << grows faster than linear");
  }
  if (linear) return 0;
  std::printf("a family grows faster than %.0fx for tenfold input\n", kMaxGrowth);
  return 1;
}
