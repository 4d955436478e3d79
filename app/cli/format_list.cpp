/*
 * Lists the registry's formats as an aligned text table or as JSON. Both outputs walk the registry
 * in its own order and share the rule for merging extensions, so they agree on content. The table
 * is laid out in two passes, because the column widths are known only once every row is built.
 */
#include "format_list.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <array>
#include <vector>

#include "formats/registry.h"

namespace lanternix::cli {

namespace {

// The heading and Row must fill the same number of cells in the same order; a cell left out would
// compile and stay empty.
constexpr size_t kColumns = 7;
using TRow = std::array<std::string, kColumns>;

// What it reads, and what it writes where that is another: a writer of no
// reader (Sasami 2000) has an extension too.
std::vector<std::string> Extensions(const TFormat& format) {
  std::vector<std::string> extensions(format.ReadExtensions.begin(), format.ReadExtensions.end());
  // WriteExtension may be null. One that is also read is not repeated: reading a and b and writing
  // b lists a and b.
  if (format.WriteExtension && std::find(extensions.begin(), extensions.end(), format.WriteExtension) == extensions.end())
    extensions.emplace_back(format.WriteExtension);
  return extensions;
}

// The prefix goes before every word, the separator only between words: srt and sub with "." and "
// " give ".srt .sub".
std::string Joined(const std::vector<std::string>& words, const char* before, const char* separator) {
  std::string joined;
  for (const std::string& word : words) joined += (joined.empty() ? "" : separator) + std::string(before) + word;
  return joined;
}

TRow Row(const TFormat& format) {
  const std::vector<std::string> aliases(format.Aliases.begin(), format.Aliases.end());
  return {format.Id, Joined(aliases, "", ", "), FormatName(format), Joined(Extensions(format), ".", " "),
          format.Reads() ? "yes" : "no", format.Build ? "yes" : "no", format.Notes};
}

}  // namespace

std::string FormatTable() {
  std::vector<TRow> rows{{"id", "also", "name", "extensions", "read", "write", "notes"}};
  for (const TFormat& format : Formats()) rows.push_back(Row(format));
  std::array<size_t, kColumns> widths{};
  for (const TRow& row : rows)
    for (size_t i = 0; i < kColumns; ++i) widths[i] = std::max(widths[i], row[i].size());
  std::string table;
  for (const TRow& row : rows) {
    std::string line;
    // The width is the longest cell of the column, heading included, so the subtraction cannot go
    // below zero. In a column 6 wide, "srt" is followed by 3 + 2 spaces.
    for (size_t i = 0; i < kColumns; ++i) line += row[i] + std::string(widths[i] - row[i].size() + 2, ' ');
    line.erase(line.find_last_not_of(' ') + 1);
    table += line + "\n";
  }
  return table;
}

std::string FormatJson() {
  // The ordered type keeps the keys as written below instead of sorting them, and starting from an
  // array prints [] for an empty registry, not null.
  nlohmann::ordered_json list = nlohmann::ordered_json::array();
  for (const TFormat& format : Formats()) {
    list.push_back({{"id", format.Id},
                    {"aliases", std::vector<std::string>(format.Aliases.begin(), format.Aliases.end())},
                    {"name", FormatName(format)},
                    {"extensions", Extensions(format)},
                    {"read", format.Reads()},
                    {"write", format.Build != nullptr},
                    {"notes", format.Notes}});
  }
  return list.dump(2) + "\n";
}

}  // namespace lanternix::cli
