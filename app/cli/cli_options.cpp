// Options map onto the window's controls: --to ticks formats, the flags
// untick or tick the options, the sizes fill the edit boxes.
#include "cli_options.h"

#include <CLI/CLI.hpp>

#include <algorithm>
#include <cstdio>
#include <limits>
#include <map>
#include <stdexcept>
#include <utility>

#include "check_options.h"
#include "completion.h"
#include "frontend/inputs.h"
#include "frontend/plan.h"
#include "format_list.h"
#include "frontend/text_encoding.h"
#include "script/quoted.h"
#include "version.h"

namespace lanternix::cli {

namespace {

constexpr int kUsageError = 2;

// Carries a usage message out of the reading functions below to ParseCommandLine, which prints it
// and ends with kUsageError.
struct TUsageError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// The names --to (writers) or --from (readers) takes, in the registry's
// order, joined by separator.
std::string FormatNames(bool writers, const char* separator) {
  std::string names;
  for (const TFormat& format : Formats()) {
    // A format that can be both written and read appears in both lists.
    if (!(writers ? format.Build != nullptr : format.Reads())) continue;
    if (!names.empty()) names += separator;
    names += format.Id;
  }
  return names;
}

std::string OutputNames(const char* separator) { return FormatNames(true, separator); }
std::string InputNames() { return FormatNames(false, ","); }

// Every extension a reader takes, each with its dot, once: several readers
// share .sub and the content picks one.
std::string InputExtensions() {
  std::string extensions;
  for (const TFormat& format : Formats())
    for (const char* extension : format.ReadExtensions) {
      const std::string word = std::string(" .") + extension;
      // The blanks on both sides make the search match whole words: with " .ssa" in the list,
      // ".ss" would still be added, as " .ss " is not found in " .ssa ". The leading blank of each
      // word also parts the list from the text before it in the help's footer.
      if ((extensions + " ").find(word + " ") == std::string::npos) extensions += word;
    }
  return extensions;
}

// Plain functions, so that NamedFormat can hand either one to NearestFormatName as the test a
// suggestion has to pass.
bool IsWriter(const TFormat& format) { return format.Build != nullptr; }
bool IsReader(const TFormat& format) { return format.Reads(); }

// The format a name typed to option stands for, an id or an alias. A name
// that is none is refused with the nearest one, and the format that is only
// read or only written with what it is.
const TFormat& NamedFormat(const std::string& name, bool writer, const char* option) {
  // The reference returned is to the entry FormatNamed points at, not to a copy; ReadInputFormat
  // keeps its address in the settings.
  const TFormat* format = FormatNamed(name);
  const char* role = writer ? "output" : "input";
  const std::string choices = writer ? OutputNames(", ") : InputNames();
  if (format && (writer ? IsWriter(*format) : IsReader(*format))) return *format;
  if (format)
    throw TUsageError("\"" + name + "\" in " + option + " is " + FormatName(*format) + ", which is only " +
                      (writer ? "read" : "written") + "; choose from " + choices);
  // The suggestion is sought among formats of the wanted direction, so --to does not suggest one
  // that can only be read.
  const std::string nearest = NearestFormatName(name, writer ? IsWriter : IsReader);
  const std::string guess = nearest.empty() ? "" : "did you mean \"" + nearest + "\"? ";
  throw TUsageError("unknown " + std::string(role) + " format \"" + name + "\" in " + option + "; " + guess +
                    "choose from " + choices);
}

// "srt, ssa" as people type it: blanks around a name are no part of it.
void TickFormats(const std::string& list, TSettings& settings) {
  size_t start = 0;
  for (;;) {
    const size_t comma = list.find(',', start);
    // "srt, ssa" gives "srt" up to the comma at 3, then " ssa" from 4, trimmed to "ssa". For the
    // last name comma is npos, and the huge count that results makes substr stop at the end of the
    // text.
    const std::string name = LowerCase(Trim(list.substr(start, comma - start)));
    const TFormat* format = &NamedFormat(name, true, "--to");
    // The id is stored, not the name typed, and a format already ticked is not added again. So an
    // alias beside its id, or a format repeated over several -t, counts once when CheckStreams
    // counts the outputs.
    if (!settings.Writes(*format)) settings.OutFormats.push_back(format->Id);
    if (comma == std::string::npos) break;
    start = comma + 1;
  }
}

// Digits only, within range, above zero: a size of "-5" or " 7" is a typo.
bool IsPositiveNumber(const std::string& text) {
  // The digits are tested before the conversion, so signs and blanks are refused whatever
  // TryStrToInt accepts. The last test refuses "0" and "000".
  int32_t value = 0;
  if (text.empty() || text.find_first_not_of("0123456789") != std::string::npos) return false;
  return TryStrToInt(text, value) && value > 0;
}

void ReadVideoSize(const std::string& size, TSettings& settings) {
  // Only the first x splits: "640x480x2" leaves "480x2" as the height, which is refused for its x.
  // Without an x the width is the whole text and the height is empty, so "640" is refused too.
  const size_t x = size.find_first_of("xX");
  const std::string width = size.substr(0, x);
  const std::string height = x == std::string::npos ? "" : size.substr(x + 1);
  if (!IsPositiveNumber(width) || !IsPositiveNumber(height))
    throw TUsageError("malformed --video-size \"" + size + "\": expected WxH, e.g. 640x480");
  // Both texts have passed IsPositiveNumber, so the conversion has nothing left to refuse.
  settings.VideoWidth = StrToInt(width);
  settings.VideoHeight = StrToInt(height);
}

void ReadRTHeight(const std::string& height, TSettings& settings) {
  if (!IsPositiveNumber(height))
    throw TUsageError("malformed --rt-height \"" + height + "\": expected a positive integer");
  settings.RTSubtitleHeight = StrToInt(height);
}

// Checked here so that a typo stops the run before any file is read.
void ReadEncodings(const std::string& input, std::string output, TSettings& settings) {
  // An empty input name means detection and is left alone. The word "source" has a meaning only
  // for the output, so only the output is compared with it below.
  if (!input.empty() && !IsKnownEncoding(CanonicalEncodingName(input)))
    throw TUsageError("unknown encoding \"" + input + "\" in --input-encoding");
  // "Source" in any case is stored in the one spelling of kSourceEncoding, so that later code can
  // compare it exactly. Other names are stored as typed; the canonical name serves only this test.
  if (LowerCase(output) == kSourceEncoding) output = kSourceEncoding;
  else if (!IsKnownEncoding(CanonicalEncodingName(output)))
    throw TUsageError("unknown encoding \"" + output + "\" in --output-encoding");
  settings.InputEncoding = input;
  settings.OutputEncoding = output;
}

void ReadFps(const std::string& fps, TSettings& settings) {
  // Without --fps this reads the default text "23.976", so the default takes the same path as a
  // typed rate.
  const std::optional<TFrameRate> rate = ParseFrameRate(fps);
  if (!rate) throw TUsageError("malformed --fps \"" + fps + "\": expected frames per second, e.g. 25");
  settings.Fps = *rate;
}

void ReadRetiming(const std::string& shift, const std::string& fpsFrom, const std::string& fpsTo, TSettings& settings) {
  std::string problem;
  // The namespace has to be spelled out: a plain ReadRetiming would find this function, which
  // hides the one outside. Failure shows in problem, not in the result, so problem is tested after
  // the assignment.
  settings.Retiming = lanternix::ReadRetiming(shift, fpsFrom, fpsTo, problem);
  if (!problem.empty()) throw TUsageError(problem);
}

void ReadInputFormat(const std::string& id, TSettings& settings) {
  // Without --from the setting stays as it was, and the format is chosen for each input.
  if (id.empty()) return;
  settings.InputFormat = &NamedFormat(LowerCase(Trim(id)), false, "--from");
}

void ReadName(const std::string& text, TSettings& settings) {
  if (text.empty()) return;
  std::string problem;
  const std::optional<TNameTemplate> name = ReadNameTemplate(text, problem);
  // The parser's own message is passed on unchanged, as it knows which part of the template
  // failed.
  if (!name) throw TUsageError(problem);
  settings.Name = *name;
}

// --beside takes the folder -o names, and --tree its place under it.
void ReadPlace(bool tree, bool beside, bool outputDirGiven, TSettings& settings) {
  // Whether -o was typed comes in as a flag of its own, because OutputDir holds "." by default and
  // its text cannot tell a typed "." from none.
  if (tree && beside) throw TUsageError("--tree and --beside put outputs in different places: choose one");
  if (beside && outputDirGiven) throw TUsageError("--beside writes each output next to its source: leave out -o");
  settings.Place = tree ? TOutputPlace::Tree : beside ? TOutputPlace::Beside : TOutputPlace::OutputDir;
}

void ListFiles(TCliOptions& options) {
  try {
    // ListInputs is handed the settings, so Apply calls this after filling those that bear on the
    // inputs. Its EInputError becomes a usage error, so a list that cannot be made ends the run
    // before any conversion.
    options.Inputs = ListInputs(options.Files, options.Settings);
  } catch (const EInputError& e) {
    throw TUsageError(e.what());
  }
}

// "-" is standard input as a file and standard output as the directory,
// which takes exactly one output: several would run together there.
void CheckStreams(TCliOptions& options) {
  // Runs after ListFiles and before anything is written. The repeated "-" is counted in Files, as
  // typed, but the single input is counted in Inputs, as one folder typed may stand for many
  // files.
  TSettings& settings = options.Settings;
  if (std::count(options.Files.begin(), options.Files.end(), kStandardStream) > 1)
    throw TUsageError("standard input (-) is given more than once");
  if (settings.SaveDir != kStandardStream) return;
  if (settings.OutFormats.size() > 1)
    throw TUsageError("-o - writes one output to standard output: choose one format, not " +
                      std::to_string(settings.OutFormats.size()));
  if (options.Inputs.size() > 1)
    throw TUsageError("-o - writes one output to standard output: give one input file, not " +
                      std::to_string(options.Inputs.size()));
  // From here the flag alone says that the output goes to the stream, as SaveDir no longer holds
  // "-".
  settings.ToStandardOutput = true;
  settings.SaveDir = ".";  // names the output for the writers that name it
}

// Bytes, or with K, M or G (1024, 1024², 1024³) after the number, e.g.
// 500M: the value of the size option named option.
uint64_t ReadByteSize(const std::string& text, const char* option) {
  // "500M" splits into "500" and "M", a shift of 20, and gives 500 * 1048576 = 524288000. The unit
  // may be in lower case; any other ending, such as "MB", gets shift -1 and is refused.
  const size_t digits = text.find_first_not_of("0123456789");
  const std::string number = text.substr(0, digits);
  const std::string unit = digits == std::string::npos ? "" : UpperCase(text.substr(digits));
  const int shift = unit.empty() ? 0 : unit == "K" ? 10 : unit == "M" ? 20 : unit == "G" ? 30 : -1;
  uint64_t value = 0;
  // The order of these tests matters: std::stoull throws on an empty text or a number too large,
  // so it runs only on 1 to 12 digits, and a shift by -1 is undefined, so shift is tested before
  // it is used. The last test keeps the result within 64 bits: with G the largest number is
  // 17179869183, so "99999999999G" is refused instead of wrapping round.
  const bool read = !number.empty() && number.size() <= 12 && shift >= 0 &&
                    std::stoull(number) <= (std::numeric_limits<uint64_t>::max() >> shift);
  if (read) value = std::stoull(number) << shift;
  // Zero is refused like a malformed size, so "0" does not mean no limit.
  if (!read || value == 0)
    throw TUsageError("malformed " + std::string(option) + " \"" + text + "\": expected bytes, e.g. 500M or 2G");
  return value;
}

// The SCC options, kept apart: they bind straight to the settings.
void DescribeSCC(CLI::App& app, TSettings& settings) {
  // The transformer turns CC1 to CC4, in either case, into 1 to 4 before CLI11 stores the value.
  // Its empty description keeps the map itself out of the help.
  app.add_option("--channel", settings.CaptionChannel, "the CEA-608 caption channel read from SCC files (default CC1)")
      ->type_name("CC1|CC2|CC3|CC4")
      ->transform(CLI::Transformer(std::map<std::string, int>{{"CC1", 1}, {"CC2", 2}, {"CC3", 3}, {"CC4", 4}},
                                   CLI::ignore_case)
                      .description(""));
}

// "tcp", "zero" or a time code HH:MM:SS:FF.
TTimecodeStart ReadSTLStart(const std::string& text) {
  using TFrom = TTimecodeStart::TFrom;
  // A default TTimecodeStart stands for tcp, so typing tcp equals leaving the option out.
  if (LowerCase(text) == "tcp") return {};
  if (LowerCase(text) == "zero") return {TFrom::Zero};
  unsigned h = 0, m = 0, s = 0, f = 0;
  char end = 0;
  // The %c after the frames is there to catch a rest: "10:00:00:00" fills four values and passes,
  // "10:00:00:00x" fills five and is refused, and "10:00" fills two and is refused. The upper
  // bounds also make the casts to uint8_t below lossless. The error is one of CLI11's, since this
  // runs inside app.parse; ParseCommandLine reports it as it does a TUsageError.
  if (std::sscanf(text.c_str(), "%2u:%2u:%2u:%2u%c", &h, &m, &s, &f, &end) != 4 || h > 23 || m > 59 || s > 59 || f > 29)
    throw CLI::ValidationError("--stl-start", "\"" + text + "\" is none of tcp, zero and HH:MM:SS:FF");
  return {TFrom::Given, static_cast<uint8_t>(h), static_cast<uint8_t>(m), static_cast<uint8_t>(s), static_cast<uint8_t>(f)};
}

// The EBU STL options, which set the settings as they are read.
void DescribeSTL(CLI::App& app, TSettings& settings) {
  // The lambda keeps a reference to settings and runs during app.parse, so the settings have to
  // live at least that long.
  app.add_option_function<std::string>(
         "--stl-start", [&settings](const std::string& text) { settings.STLStart = ReadSTLStart(text); },
         "where EBU STL times count from: tcp (the programme start the file gives, unless a subtitle starts "
         "before it), zero, or a time code HH:MM:SS:FF (default tcp)")
      ->type_name("tcp|zero|TIME");
}

// The options as typed, before Apply checks them. Defaults are kept in the same textual form, so
// "320x240" and "2G" go through the same readers as a user's value. The help texts in Describe
// state these defaults again by hand: change both together.
struct TRawOptions {
  std::vector<std::string> To;  // one list per -t; none means srt
  std::string OutputDir = ".";
  std::string From;
  bool KeepExt = false, NoSplit = false, ReverseMerge = false, NoMerge = false, NoClobber = false, SRTTags = false;
  std::string VideoSize = "320x240";
  std::string RTHeight = "40";
  std::string InputEncoding;
  std::string OutputEncoding = "UTF-8";
  bool Bom = false;
  std::string Fps = "23.976";
  std::string Shift, FpsFrom, FpsTo;  // empty: none
  std::string MaxOutputSize = "2G";
  std::string MaxInputSize = "2G";
  bool Recursive = false, FollowLinks = false, Tree = false, Beside = false;
  std::string Name;  // empty: the names of old
};

// TTML's own options, written straight into the settings: CLI11 checks their values.
void DescribeTTML(CLI::App& app, TSettings& settings) {
  using TProfile = TWriteOptions::TTTMLProfile;
  const std::map<std::string, TProfile> profiles = {
      {"imsc", TProfile::IMSC}, {"ebu-tt-d", TProfile::EBUTTD}, {"dfxp", TProfile::DFXP}};
  // Unlike a plain Transformer, CheckedTransformer refuses a name that is not in the map, so the
  // setting can only receive one of these three profiles.
  app.add_option("--ttml-profile", settings.TTMLProfile,
                 "the profile TTML output follows: imsc (IMSC 1.1 Text), ebu-tt-d or dfxp (plain TTML 1) (default imsc)")
      ->transform(CLI::CheckedTransformer(profiles, CLI::ignore_case))
      ->type_name("PROFILE");
  app.add_option("--lang", settings.TTMLLang,
                 "the language TTML output names in xml:lang, e.g. en-GB (default: the source's, else und)")
      ->type_name("TAG");
}

// The transcript's option: seconds as people write them, kept in milliseconds.
void DescribeTxt(CLI::App& app, TSettings& settings) {
  // Adding 0.5 before the cast, which cuts off the fraction, rounds to the nearest millisecond:
  // 2.9999 gives 3000.4 and so 3000. The range below bounds the result at 86400000, which fits
  // int32_t.
  app.add_option_function<double>(
         "--txt-gap", [&settings](double seconds) { settings.TxtGapMs = static_cast<int32_t>(seconds * 1000 + 0.5); },
         "plain text output: a pause of SECONDS or more between cues starts a paragraph, shorter ones run on "
         "(default: a cue a line)")
      ->check(CLI::Range(0.0, 86400.0))
      ->type_name("SECONDS");
}

// Only declares the options. CLI11 keeps references to raw and options and fills them in
// app.parse, so both have to outlive that call. Values bound straight to the settings are checked
// by CLI11 alone, those in raw by Apply.
void Describe(CLI::App& app, TRawOptions& raw, TCliOptions& options) {
  DescribeTTML(app, options.Settings);
  DescribeTxt(app, options.Settings);
  // allow_extra_args(false) gives each -t one value, so that in "-t srt movie.srt" the file is not
  // taken for a format. take_all keeps the list of each -t, so "-t srt -t ssa" leaves two strings
  // for Apply to go through.
  app.add_option("-t,--to", raw.To,
                 "output formats, comma-separated, or -t once per format: " + OutputNames(",") + " (default srt)")
      ->type_name("LIST")
      ->allow_extra_args(false)
      ->take_all();
  app.add_option("-o,--output-dir", raw.OutputDir,
                 "output directory, created with its parents, or - for standard output (default: the current one)")
      ->type_name("DIR");
  app.add_flag("-r,--recursive", raw.Recursive,
               "convert every file in each FILE that is a folder, and in its sub-folders, whose format is read "
               "(by extension, else by content); hidden files and folders are left out (default: a folder fails and says to add -r)");
  app.add_flag("--follow-links", raw.FollowLinks,
               "with -r, enter the folders that links name too, each folder once (default: links to folders are left out)");
  app.add_flag("--tree", raw.Tree,
               "write each output of a folder's file at its path under that folder, below the output directory, "
               "making the sub-folders: S01/ep1.srt gives out/S01/ep1.ass (default: all in the output directory)");
  app.add_flag("--beside", raw.Beside, "write each output into the folder of its source, not with -o (default: the output directory)");
  app.add_option("--name", raw.Name,
                 "name outputs by TEMPLATE of {stem} (the source name without extension, with it under --keep-ext, "
                 "without the .en of ep1.en.srt where {lang} takes it), {ext} (the output's), {lang} (the class's "
                 "language, else the .en of ep1.en.srt), {class} (of several), {format}; a field with no value drops "
                 "the separators before it (default {stem}.{class}.{ext})")
      ->type_name("TEMPLATE");
  app.add_option("--from", raw.From,
                 "read every input as FORMAT: " + InputNames() + " (default: by extension; standard input by content)")
      ->type_name("FORMAT");
  app.add_flag("-n,--no-clobber", raw.NoClobber,
               "leave output files that exist as they are (default: replace them)");
  app.add_flag("--keep-ext", raw.KeepExt,
               "keep the source extension in output names: movie.srt.srt (default: movie.srt)");
  app.add_flag("--no-split", raw.NoSplit,
               "write one SAMI or Lanternix file for all classes (default: one per class)");
  app.add_flag("--reverse-merge", raw.ReverseMerge,
               "join the texts of overlapping subtitles in reverse order (default: in the order they come)");
  app.add_flag("--no-merge", raw.NoMerge,
               "do not merge overlapping subtitles in SubRip and WebVTT output (default: merged)");
  app.add_flag("--srt-tags", raw.SRTTags,
               "keep italic, bold, underline and font colour tags in SubRip output (default: plain text)");
  app.add_option("--shift", raw.Shift,
                 "move every time by TIME: an integer is milliseconds (-1500), and so is 2500ms; a number with a point is "
                 "seconds (2.5, -1.25); or [-]hh:mm:ss.mmm (+00:00:02,500, -0:01:02.5) (default 0)")
      ->type_name("TIME");
  app.add_option("--fps-from", raw.FpsFrom,
                 "with --fps-to: rescale every time by RATE/--fps-to, for a video of another frame rate (default none)")
      ->type_name("RATE");
  app.add_option("--fps-to", raw.FpsTo, "the frame rate to rescale to, e.g. 23.976 or 24000/1001 (default none)")
      ->type_name("RATE");
  app.add_option("--video-size", raw.VideoSize,
                 "video size; the width is also the RealText window width (default 320x240)")
      ->type_name("WxH");
  app.add_option("--rt-height", raw.RTHeight, "RealText subtitle height (default 40)")->type_name("N");
  app.add_option("--input-encoding", raw.InputEncoding,
                 "read every file in ENC (windows-1251, UTF-16LE, ...) instead of detecting it (default: detected)")
      ->type_name("ENC");
  app.add_option("--output-encoding", raw.OutputEncoding,
                 "write in ENC, or 'source': each file as it was read (default UTF-8)")
      ->type_name("ENC|source");
  app.add_flag("--bom", raw.Bom, "begin UTF outputs with a byte-order mark (default: none)");
  app.add_option("--fps", raw.Fps, "frames per second of MicroDVD files that state none (default 23.976)")
      ->type_name("N");
  app.add_option("--max-output-size", raw.MaxOutputSize,
                 "do not write an output larger than SIZE bytes, or with K, M or G (default 2G)")
      ->type_name("SIZE");
  app.add_option("--max-input-size", raw.MaxInputSize,
                 "do not read an input (a file or standard input) larger than SIZE bytes, or with K, M or G (default 2G)")
      ->type_name("SIZE");
  // Goes straight to the settings. The range refuses 0, so one per core can only be had by leaving
  // the option out.
  app.add_option("-j,--jobs", options.Settings.Jobs,
                 "files converted at once (default: one per core; 1: one after another)")
      ->type_name("N")
      ->check(CLI::Range(1, 1024));
  app.add_option("--log", options.LogFile, "also write the collected log to FILE (default: stderr only)")->type_name("FILE");
  app.add_flag("-q,--quiet", options.Quiet,
               "print no status; the log and errors still go to stderr (default: status on stderr)");
  DescribeSCC(app, options.Settings);
  DescribeSTL(app, options.Settings);
  app.set_version_flag("--version", std::string(LANTERNIX_NAME) + " " + LANTERNIX_VERSION);
  // Not marked as required, because --list-formats and --completion run without a file; Apply
  // refuses an empty list for a conversion.
  app.add_option("FILE", options.Files, "subtitle files to convert, in this order; - reads standard input")->type_name("");
}

// What is asked of the run rather than of its files: a dry run, and the
// list of formats, which is all a run with it does.
struct TActionOptions {
  bool DryRun = false;
  bool ListFormats = false;
  bool Json = false;
  std::string Completion;  // a shell: its completion script is printed
};

void DescribeActions(CLI::App& app, TActionOptions& actions) {
  app.add_flag("--dry-run", actions.DryRun,
               "read every file and print each output path it would write on stdout, and log what it would refuse "
               "(an output over an input or over another output of the run); write nothing: no directory, no file, "
               "no log (default: convert)");
  app.add_flag("--list-formats", actions.ListFormats, "print the formats: id, other names, extensions, read, write, notes (default: convert)");
  app.add_flag("--json", actions.Json, "with --list-formats: print them as JSON (default: a table)");
  // Hidden: for the build, which installs what it prints, not for users.
  app.add_option("--completion", actions.Completion, "print the completion script of SHELL")
      ->check(CLI::IsMember(std::vector<std::string>(std::begin(kCompletionShells), std::end(kCompletionShells))))
      ->group("");
}

// True where the run ends here, its listing printed.
bool ApplyActions(const CLI::App& app, const TActionOptions& actions, TCliOptions& options) {
  // Tested first, so that a lone --json is refused rather than ignored by a conversion.
  if (actions.Json && !actions.ListFormats) throw TUsageError("--json goes with --list-formats");
  if (actions.ListFormats || !actions.Completion.empty()) {
    // Where both are asked for, the completion script wins and the format list is not printed. The
    // script is made from app itself, so app has to have its options declared by now.
    const std::string listing = !actions.Completion.empty() ? CompletionScript(app, actions.Completion)
                                : actions.Json              ? FormatJson()
                                                            : FormatTable();
    std::fwrite(listing.data(), 1, listing.size(), stdout);
    return true;
  }
  options.Settings.DryRun = actions.DryRun;
  return false;
}

void ApplyQuality(const CLI::App& app, const TQualityOptions& quality, TSettings& settings) {
  // Turns the false and its problem into the exception that the rest of the reading here uses.
  std::string problem;
  if (!ApplyQualityOptions(app, quality, settings, problem)) throw TUsageError(problem);
}

// Moves the checked options into the settings; the first bad one throws and ends it. The order
// counts towards the end: ListFiles needs the settings filled, and CheckStreams needs the formats,
// SaveDir and the inputs that ListFiles found.
void Apply(const CLI::App& app, const TRawOptions& raw, TCliOptions& options) {
  TSettings& settings = options.Settings;
  for (const std::string& list : raw.To) TickFormats(list, settings);
  // The default is ticked only where no -t is given, so "-t ssa" writes SSA alone and not SubRip
  // beside it.
  if (raw.To.empty()) TickFormats("srt", settings);
  // These two flags are worded as the opposite of their settings: --keep-ext turns stripping off
  // and --no-split turns splitting off.
  settings.StripSourceExt = !raw.KeepExt;
  settings.SplitMultiClass = !raw.NoSplit;
  settings.ReverseMerge = raw.ReverseMerge;
  settings.NoMergeSRT = raw.NoMerge;
  settings.KeepSRTTags = raw.SRTTags;
  ReadVideoSize(raw.VideoSize, settings);
  ReadRTHeight(raw.RTHeight, settings);
  ReadEncodings(raw.InputEncoding, raw.OutputEncoding, settings);
  settings.ByteOrderMark = raw.Bom;
  ReadFps(raw.Fps, settings);
  settings.MaxOutputSize = ReadByteSize(raw.MaxOutputSize, "--max-output-size");
  settings.MaxInputSize = ReadByteSize(raw.MaxInputSize, "--max-input-size");
  settings.SaveDir = raw.OutputDir;
  // Asking by the long name counts -o as well, since both belong to one option.
  ReadPlace(raw.Tree, raw.Beside, app.count("--output-dir") > 0, settings);
  ReadName(raw.Name, settings);
  settings.Recursive = raw.Recursive;
  settings.FollowLinks = raw.FollowLinks;
  ReadInputFormat(raw.From, settings);
  settings.LogFile = options.LogFile;
  settings.KeepExisting = raw.NoClobber;
  ReadRetiming(raw.Shift, raw.FpsFrom, raw.FpsTo, settings);
  // Comes after the option checks, so with both a malformed option and no files the option is what
  // gets reported.
  if (options.Files.empty()) throw TUsageError("no input files");
  ListFiles(options);
  CheckStreams(options);
}

// Prints the message at once and returns a fresh result, so options half filled when the error
// came up do not reach the caller.
TParseResult UsageError(const std::string& message) {
  std::fprintf(stderr, "lanternix: %s (see --help)\n", EscapedControls(message).c_str());
  TParseResult result;
  result.Kind = TParseResult::Exit;
  result.ExitCode = kUsageError;
  return result;
}

}  // namespace

TParseResult ParseCommandLine(int argc, char** argv) {
  CLI::App app{"Converts subtitle scripts between text formats.", "lanternix"};
  app.footer(
      "Input formats by extension:" + InputExtensions() + "\n"
      "Exit status: 0 every file converted, 1 some file failed (see the log),\n"
      "2 bad usage or an output directory that cannot be created,\n"
      "130 or 143 stopped by Ctrl-C or kill.\n"
      "lanternix check [--profile NAME] FILE... checks files against a profile's rules instead\n"
      "(see lanternix check --help).");
  // CLI11 holds references into these four until app.parse has filled them, so they are declared
  // here and not inside the Describe functions.
  TRawOptions raw;
  TActionOptions actions;
  TQualityOptions quality;
  TParseResult result;
  Describe(app, raw, result.Options);
  DescribeActions(app, actions);
  DescribeQualityOptions(app, quality);
  try {
    app.parse(argc, argv);
    // Before Apply, so that a listing needs no input file and does not fail on options it has no
    // use for.
    if (ApplyActions(app, actions, result.Options)) {
      result.Kind = TParseResult::Exit;
      return result;
    }
    Apply(app, raw, result.Options);
    // After Apply, because ApplyQualityOptions takes a typed --fps from settings.Fps, which Apply
    // reads. Turned round, the gap rule would count in a rate not yet set.
    ApplyQuality(app, quality, result.Options.Settings);
  } catch (const CLI::Success& e) {
    app.exit(e);
    result.Kind = TParseResult::Exit;
    return result;
  } catch (const CLI::ParseError& e) {
    return UsageError(e.what());
  } catch (const TUsageError& e) {
    return UsageError(e.what());
  }
  return result;
}

}  // namespace lanternix::cli
