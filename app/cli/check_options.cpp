/*
 * Builds a TCheckProfile in layers: a built-in profile, or a JSON file laid over its built-in
 * base, then each --rule in turn, and for a conversion the --fps typed. A layer changes what it
 * names and leaves the rest to the one below. Failures come back as nothing or false with the
 * reason in problem, to which the outer functions add the rule or file at fault. A conversion
 * enters through ApplyQualityOptions, which also reads the fixes and the output check into the
 * settings.
 */
#include "check_options.h"

#include <nlohmann/json.hpp>

#include <fstream>
#include <sstream>

#include "script/text.h"

namespace lanternix::cli {

namespace {

using nlohmann::json;

std::string ProfileNames() {
  std::string names;
  for (const std::string& name : BuiltInProfileNames()) names += (names.empty() ? "" : ", ") + name;
  return names;
}

// A rule as a profile file gives it: a number (the limit), "off", or an
// object of "limit" (or "frames" or "ms" for the gap), "severity" and "enabled".
bool ReadJsonRule(const json& value, TRule& rule, std::string& problem) {
  if (value.is_number()) {
    // A bare number turns the rule on, keeps its severity and drops any count in frames: "gap": 80
    // is 80 ms even over a base that has the gap in frames.
    rule = {true, rule.Severity, value.get<double>(), false};
    return true;
  }
  if (value.is_string() && value.get<std::string>() == "off") {
    // Limit and severity stay, so a later layer can turn the rule on again with them.
    rule.Enabled = false;
    return true;
  }
  if (!value.is_object()) {
    problem = "a rule is a number, \"off\" or an object";
    return false;
  }
  // An object without "enabled" turns the rule on, even where the base has it off. Limit and
  // severity keep the base's values unless given.
  rule.Enabled = value.value("enabled", true);
  // Read in this order, the last one present wins: {"ms": 80, "frames": 2} gives 2 frames. A value
  // of the wrong type throws json::exception, which ProfileFromJson catches.
  if (value.contains("limit")) rule.Limit = value["limit"].get<double>(), rule.InFrames = false;
  if (value.contains("ms")) rule.Limit = value["ms"].get<double>(), rule.InFrames = false;
  if (value.contains("frames")) rule.Limit = value["frames"].get<double>(), rule.InFrames = true;
  if (value.contains("severity")) {
    const auto severity = SeverityNamed(value["severity"].get<std::string>());
    if (!severity) {
      problem = "severity is \"error\", \"warning\" or \"info\"";
      return false;
    }
    rule.Severity = *severity;
  }
  return true;
}

bool ReadJsonRules(const json& rules, TCheckProfile& profile, std::string& problem) {
  for (const auto& [name, value] : rules.items()) {
    const std::optional<TRuleId> id = RuleNamed(name);
    if (!id) {
      problem = "unknown rule \"" + name + "\"";
      return false;
    }
    // The rule is changed in place, so a failure further on leaves the earlier rules changed;
    // ProfileFromJson then returns nothing and the half-changed profile is dropped.
    if (!ReadJsonRule(value, profile.Rule(*id), problem)) {
      problem = "rule \"" + name + "\": " + problem;
      return false;
    }
  }
  return true;
}

std::optional<TCheckProfile> ProfileFile(const std::string& path, std::string& problem) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    problem = "cannot read the profile \"" + path + "\"; a profile is " + ProfileNames() + " or a .json file";
    return std::nullopt;
  }
  std::ostringstream text;
  // An empty file gives an empty text, which json::parse refuses, so it too ends as a problem that
  // names the file.
  text << in.rdbuf();
  std::optional<TCheckProfile> profile = ProfileFromJson(text.str(), problem);
  if (!profile) problem = "profile \"" + path + "\": " + problem;
  return profile;
}

}  // namespace

std::optional<TCheckProfile> ProfileFromJson(const std::string& text, std::string& problem) {
  try {
    const json root = json::parse(text);
    if (!root.is_object()) {
      problem = "a profile is a JSON object";
      return std::nullopt;
    }
    const std::string base = root.value("base", std::string("default"));
    std::optional<TCheckProfile> profile = BuiltInProfile(base);
    if (!profile) {
      problem = "unknown base \"" + base + "\"; choose from " + ProfileNames();
      return std::nullopt;
    }
    profile->Name = root.value("name", std::string("custom"));
    // The rate is a JSON string, such as "25" or "24000/1001"; a bare number 25 throws in get and
    // is reported by the catch below.
    if (root.contains("fps") && !ReadFrameRate(root["fps"].get<std::string>(), profile->Fps)) {
      problem = "malformed fps \"" + root["fps"].get<std::string>() + "\"";
      return std::nullopt;
    }
    if (root.contains("rules") && !ReadJsonRules(root["rules"], *profile, problem)) return std::nullopt;
    return profile;
  } catch (const json::exception& e) {
    // Reached both by text that is not JSON and by a value of the wrong type anywhere in the
    // profile, the rules included.
    problem = e.what();
    return std::nullopt;
  }
}

void DescribeProfileOptions(CLI::App& app, TProfileOptions& raw) {
  app.add_option("--profile", raw.Profile,
                 "the rules to hold cues to: " + ProfileNames() + ", or a .json file of one's own (default: default)")
      ->type_name("NAME|FILE");
  // Without allow_extra_args(false) a list option takes the words after its value too, and --rule
  // cps=17 movie.srt would swallow the file name.
  app.add_option("--rule", raw.Rules,
                 "change one rule of the profile: cps=17, line-length=37, gap=2f (frames) or gap=80 (ms), tags=off, "
                 "overlap=error; once per rule (default: the profile's)")
      ->type_name("NAME=VALUE")
      ->allow_extra_args(false);
}

// Built-in names come first; another name is tried as a file only if it ends in .json in lower
// case. The --rule changes go on top in the order typed, so of two for the same rule the later one
// has the last word.
std::optional<TCheckProfile> ReadProfileOptions(const TProfileOptions& raw, std::string& problem) {
  std::optional<TCheckProfile> profile = BuiltInProfile(raw.Profile);
  if (!profile && raw.Profile.ends_with(".json")) profile = ProfileFile(raw.Profile, problem);
  else if (!profile) problem = "unknown profile \"" + raw.Profile + "\"; choose from " + ProfileNames() + " or a .json file";
  if (!profile) return std::nullopt;
  for (const std::string& rule : raw.Rules)
    if (!SetRuleText(*profile, rule, problem)) return std::nullopt;
  return profile;
}

void DescribeQualityOptions(CLI::App& app, TQualityOptions& raw) {
  app.add_option("--fix", raw.Fix,
                 "before writing, fix what the profile's rules find, comma-separated: durations (lengthen or cut), "
                 "gaps and overlaps (move ends, never starts), lines (re-wrap), empty (drop); each fix is logged "
                 "(default: none)")
      ->type_name("LIST");
  app.add_flag("--check", raw.Check,
               "log what the profile's rules find in each output as it is written, as warnings and errors "
               "(default: no check)");
  DescribeProfileOptions(app, raw.Profile);
}

// Call it once settings.Fps is read, since a typed --fps is copied from there, and with an app
// that declares --fps, since count throws on an unknown option. On false the settings may already
// be partly filled.
bool ApplyQualityOptions(const CLI::App& app, const TQualityOptions& raw, TSettings& settings, std::string& problem) {
  std::optional<TCheckProfile> profile = ReadProfileOptions(raw.Profile, problem);
  if (!profile) return false;
  // --fps is also the MicroDVD rate; only given does it count the gap.
  if (app.count("--fps") > 0) profile->Fps = settings.Fps;
  settings.Profile = *profile;
  settings.CheckOutputs = raw.Check;
  settings.Fixes = 0;
  // Commas become line breaks so that SplitLines can part the list.
  const TStringList names = raw.Fix.empty() ? TStringList{} : SplitLines(ReplaceAll(raw.Fix, ",", "\n"));
  for (const std::string& typed : names) {
    const std::string name = LowerCase(Trim(typed));
    // 0 marks a name that is no fix. Names were trimmed and lower-cased above, so "Gaps, lines"
    // reads as gaps and lines.
    const uint8_t fix = name == "durations" ? kFixDurations : name == "gaps"  ? kFixGaps
                        : name == "lines"   ? kFixLines     : name == "overlaps" ? kFixOverlaps
                        : name == "empty"   ? kFixEmpty     : 0;
    if (fix == 0) {
      problem = "unknown fix \"" + name + "\" in --fix; choose from durations, gaps, lines, overlaps, empty";
      return false;
    }
    // Each fix is a flag joined by OR, so neither the order of the list nor a repeated name
    // matters.
    settings.Fixes |= fix;
  }
  return true;
}

}  // namespace lanternix::cli
