/*
 * Runs the check subcommand: it settles the options into a profile, loads the files one after
 * another, and prints what the rules find in each. Findings go to stdout as text or JSON Lines,
 * while reading problems, usage errors and the closing tally go to stderr, so a script can take
 * stdout alone. One TTally passes through the whole loop, and the exit status comes from its error
 * and unread counts. The profile is complete before the first subtitle file is opened, so bad
 * usage prints no finding.
 */
#include "check_command.h"

#include <CLI/CLI.hpp>
#include <nlohmann/json.hpp>

#include <cstdio>

#include "check_options.h"
#include "cli_front_end.h"
#include "frontend/load.h"
#include "script/quoted.h"

namespace lanternix::cli {

namespace {

constexpr int kClean = 0;
constexpr int kFound = 1;
constexpr int kUsageError = 2;

struct TCheckOptions {
  TProfileOptions Profile;
  std::string Fps;  // empty: the profile's
  std::string Format = "text";
  std::vector<std::string> Files;
};

// Files counts each file tried, and Unread those among them that gave no findings because reading
// failed, so Unread stays within Files.
struct TTally {
  size_t Files = 0, Errors = 0, Warnings = 0, Infos = 0, Unread = 0;

  void Add(TSeverity severity) {
    Errors += severity == TSeverity::Error;
    Warnings += severity == TSeverity::Warning;
    Infos += severity == TSeverity::Info;
  }
};

// Counted(1, "file") gives "1 file", Counted(0, "file") "0 files"; it suits only nouns whose
// plural adds an s.
std::string Counted(size_t count, const char* noun) {
  return std::to_string(count) + " " + noun + (count == 1 ? "" : "s");
}

// "Checked 2 files: 3 errors, 1 warning", the last line on stderr.
std::string TallyLine(const TTally& tally) {
  std::string line = "Checked " + Counted(tally.Files, "file") + ":";
  // Each part brings its own leading ", ". At the end substr(1) drops the first comma but keeps
  // its blank: ", 3 errors, 1 warning" follows the colon as " 3 errors, 1 warning".
  std::string counts;
  if (tally.Errors > 0) counts += ", " + Counted(tally.Errors, "error");
  if (tally.Warnings > 0) counts += ", " + Counted(tally.Warnings, "warning");
  if (tally.Infos > 0) counts += ", " + Counted(tally.Infos, "info");
  if (tally.Unread > 0) counts += ", " + std::to_string(tally.Unread) + " not read";
  return line + (counts.empty() ? " nothing found" : counts.substr(1));
}

// What reading said that a user must see: the encoding found is no news here.
void PrintReadLog(const std::string& path, const TScript& doc) {
  for (const TDiagnostic& said : doc.ErrorLog)
    if (said.Severity != TSeverity::Info)
      std::fprintf(stderr, "%s: %s: %s\n", EscapedControls(path).c_str(), SeverityName(said.Severity),
                   said.Message.c_str());
}

void CheckFile(const std::string& path, int32_t number, const TSettings& settings, bool json, TTally& tally) {
  TScript doc;
  // Quiet, so that no status line is printed between the findings.
  TCliFrontEnd ui(settings, {{path, ""}}, true);
  const TLoaded loaded = LoadFile(doc, path, number, settings, ui);
  PrintReadLog(path, doc);
  ++tally.Files;
  // The reading log is already printed here, so a file given up has its reason on stderr. It
  // counts under Files as well as Unread.
  if (loaded.Stopped || doc.FailureCount > 0) {
    ++tally.Unread;
    return;
  }
  // Text output escapes control characters in the path; the JSON line takes the path as it is,
  // since dump escapes them itself.
  const std::string shown = EscapedControls(path);
  for (const TFinding& finding : CheckScript(doc, settings.Profile)) {
    tally.Add(finding.Severity);
    const std::string line = json ? FindingJson(path, finding) : shown + ": " + finding.Text();
    std::fprintf(stdout, "%s\n", line.c_str());
  }
}

void Describe(CLI::App& app, TCheckOptions& options) {
  DescribeProfileOptions(app, options.Profile);
  app.add_option("--fps", options.Fps,
                 "frames per second that a gap in frames counts in, e.g. 25 (default: the profile's, 24000/1001)")
      ->type_name("RATE");
  app.add_option("--format", options.Format, "text: a line a finding; json: JSON Lines, an object a finding (default text)")
      ->check(CLI::IsMember({"text", "json"}))
      ->type_name("text|json");
  app.add_option("FILE", options.Files, "subtitle files to check, in any format that is read; - reads standard input")
      ->required()
      ->type_name("");
}

// The message may quote what was typed, control characters included, hence the escaping.
int Usage(const std::string& message) {
  std::fprintf(stderr, "lanternix check: %s (see lanternix check --help)\n", EscapedControls(message).c_str());
  return kUsageError;
}

}  // namespace

// An indent of -1 keeps the object on one line, as JSON Lines needs, and a line break within a
// value comes out escaped. nlohmann::json sorts its keys, so the order written here is not the
// order printed.
std::string FindingJson(const std::string& file, const TFinding& finding) {
  const nlohmann::json object = {
      {"file", file},
      {"entry", finding.Entry},
      {"start", finding.Start},
      {"end", finding.End},
      {"rule", std::string(RuleName(finding.Rule))},
      {"severity", std::string(SeverityWord(finding.Severity))},
      {"message", finding.Message()},
      {"measured", finding.Measured},
      {"limit", finding.Limit},
  };
  // Replaced, not refused: a file name need not be UTF-8.
  return object.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

int RunCheck(int argc, char** argv) {
  CLI::App app{"Checks subtitle files against the rules of a profile.", "lanternix check"};
  app.footer("Exit status: 0 nothing of severity error found, 1 some error found or a file not read, 2 bad usage.");
  TCheckOptions options;
  Describe(app, options);
  TSettings settings;
  try {
    app.parse(argc, argv);
    std::string problem;
    const std::optional<TCheckProfile> profile = ReadProfileOptions(options.Profile, problem);
    if (!profile) return Usage(problem);
    settings.Profile = *profile;
    if (!options.Fps.empty()) {
      const std::optional<TFrameRate> rate = ParseFrameRate(options.Fps);
      if (!rate) return Usage("malformed --fps \"" + options.Fps + "\": expected frames per second, e.g. 25");
      settings.Profile.Fps = *rate;
    }
  } catch (const CLI::Success& e) {
    return app.exit(e);
  } catch (const CLI::ParseError& e) {
    return Usage(e.what());
  }
  TTally tally;
  int32_t number = 0;
  for (const std::string& path : options.Files) CheckFile(path, number++, settings, options.Format == "json", tally);
  // Flushed first, so that where stdout and stderr go to the same place the tally still comes
  // last.
  std::fflush(stdout);
  std::fprintf(stderr, "%s\n", TallyLine(tally).c_str());
  return tally.Errors > 0 || tally.Unread > 0 ? kFound : kClean;
}

}  // namespace lanternix::cli
