// The options of the quality rules, shared by "lanternix check" and a
// conversion's --fix and --check: the profile, its rules changed one by one.
#pragma once

#include <CLI/CLI.hpp>

#include <optional>
#include <string>
#include <vector>

#include "frontend/settings.h"
#include "script/checks.h"

namespace lanternix::cli {

struct TProfileOptions {
  std::string Profile = "default";  // a built-in name or a .json file
  std::vector<std::string> Rules;   // "cps=17", each --rule
};

void DescribeProfileOptions(CLI::App& app, TProfileOptions& raw);
// The profile asked for; nothing, with problem said, where it does not read.
std::optional<TCheckProfile> ReadProfileOptions(const TProfileOptions& raw, std::string& problem);
// A profile file's text as JSON (see docs/checks.md), over the profile it names as "base".
std::optional<TCheckProfile> ProfileFromJson(const std::string& text, std::string& problem);

// A conversion's --fix, --check and the profile's options.
struct TQualityOptions {
  TProfileOptions Profile;
  std::string Fix;  // "durations,gaps,..."
  bool Check = false;
};

void DescribeQualityOptions(CLI::App& app, TQualityOptions& raw);
// Fills the settings' profile, fixes and check; the problem where they do not read.
bool ApplyQualityOptions(const CLI::App& app, const TQualityOptions& raw, TSettings& settings, std::string& problem);

}  // namespace lanternix::cli
