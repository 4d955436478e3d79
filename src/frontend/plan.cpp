/*
 * Decides which output files one source gives and what each is called; nothing here writes them. A
 * name template is first checked and split into literal and field parts. Planning then walks the
 * formats the settings ask for, chooses one output or one per class for each, and fills the
 * template for every output. The folder, the stem and the language in the source's name are worked
 * out once per source and shared by its outputs. Shortening a path to what the file system takes
 * is a separate step, which planning does not apply.
 */
#include "frontend/plan.h"

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <optional>
#include <string_view>
#include <utility>

#include "script/text.h"

namespace lanternix {

namespace {

constexpr char kSeparator = '/';

// Cuts at the last dot only: "ep1.en.srt" gives "ep1.en". A name without a dot comes back whole,
// since rfind then gives npos.
std::string WithoutExtension(const std::string& name) { return name.substr(0, name.rfind('.')); }

// Class names come from input files; inside a file name none may reach
// another directory or carry control characters.
std::string SafeFileNamePart(std::string name) {
  // Without the cast, the bytes of UTF-8 letters would be negative where char is signed, count as
  // below 32 and turn into underscores.
  for (char& c : name)
    if (c == '/' || c == '\\' || static_cast<unsigned char>(c) < 32) c = '_';
  return name;
}

// FNV-1a: a short, stable tag that tells shortened names apart.
uint32_t NameHash(std::string_view text) {
  uint32_t hash = 2166136261u;
  for (const char c : text) hash = (hash ^ static_cast<unsigned char>(c)) * 16777619u;
  return hash;
}

// Output directory, one separator. The current directory adds nothing:
// "movie.srt" reads better than "./movie.srt".
std::string OutputDirPrefix(const TSettings& settings) {
  // Trailing slashes go first, so that "./" is recognised as "." and "out//" becomes "out/". The
  // size test spares the root "/", which already ends in its separator.
  std::string base = settings.SaveDir;
  while (base.size() > 1 && base.back() == kSeparator) base.pop_back();
  if (base == ".") base.clear();
  else if (base != std::string(1, kSeparator)) base += kSeparator;
  return base;
}

// The source's own folder, as its path names it, with its separator.
std::string SourceDirPrefix(const std::string& path) {
  const size_t slash = path.rfind(kSeparator);
  return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

// The walk joined the folder given and the names under it, so the source's
// path begins with the folder's.
std::string TreePrefix(const TSettings& settings, const TInputFile& source) {
  // With folder "in" and source "in/a/ep1.srt", what lies below is "/a/ep1.srt". Its leading slash
  // is dropped and "a/" is added to the output directory. A source that was not found under a
  // folder goes straight into the output directory.
  std::string prefix = OutputDirPrefix(settings);
  if (source.Folder.empty() || !source.Path.starts_with(source.Folder)) return prefix;
  std::string below = source.Path.substr(source.Folder.size());
  below.erase(0, below.find_first_not_of(kSeparator));
  return prefix + SourceDirPrefix(below);
}

std::string FolderPrefix(const TSettings& settings, const TInputFile& source) {
  // Standard input has no folder of its own, so the settings for tree and beside cannot apply to
  // it.
  if (source.Path == kStandardStream) return OutputDirPrefix(settings);
  switch (settings.Place) {
    case TOutputPlace::Tree: return TreePrefix(settings, source);
    case TOutputPlace::Beside: return SourceDirPrefix(source.Path);
    case TOutputPlace::OutputDir: break;
  }
  return OutputDirPrefix(settings);
}

bool IsAsciiLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool IsAsciiAlnum(char c) { return IsAsciiLetter(c) || (c >= '0' && c <= '9'); }
bool IsAsciiLetters(std::string_view text) { return std::all_of(text.begin(), text.end(), IsAsciiLetter); }

// "ep1.en.srt", "ep1.pt-BR.srt": the part before the extension, where it
// reads as a language tag. "ep1.forced.srt" names none.
std::optional<std::string> LanguageOfName(const std::string& fileName) {
  const std::string stem = WithoutExtension(fileName);
  const size_t dot = stem.rfind('.');
  // A dot at 0 is a hidden file's: taking ".en" for a tag would leave no stem before it.
  if (dot == std::string::npos || dot == 0) return std::nullopt;
  const std::string tag = stem.substr(dot + 1);
  const size_t dash = tag.find_first_of("-_");
  const std::string primary = tag.substr(0, dash);
  const std::string region = dash == std::string::npos ? "" : tag.substr(dash + 1);
  // The region may hold digits, as in "es-419". Only the shape of the tag is checked, not whether
  // such a language exists, and it is returned as spelled.
  const bool regionReads = dash == std::string::npos ||
                           (region.size() >= 2 && region.size() <= 4 &&
                            std::all_of(region.begin(), region.end(), [](char c) { return IsAsciiAlnum(c); }));
  if (primary.size() < 2 || primary.size() > 3 || !IsAsciiLetters(primary) || !regionReads) return std::nullopt;
  return tag;
}

// What a name's fields stand for in one output; a field without a value
// is left out.
struct TNameValues {
  std::string Stem;
  std::optional<std::string> Lang;
  std::optional<std::string> Class;
  const TFormat* Format = nullptr;
};

// Gives nullopt for a field without a value, which FilledName treats differently from text to add.
// Format must be set before this is called.
std::optional<std::string> ValueOf(const TNamePart& part, const TNameValues& values) {
  switch (part.Field) {
    case TNameField::Text: return part.Text;
    case TNameField::Stem: return values.Stem;
    case TNameField::Ext: return std::string(values.Format->WriteExtension);
    case TNameField::Lang: return values.Lang;
    case TNameField::Class: return values.Class;
    case TNameField::Format: return std::string(values.Format->Id);
  }
  return std::nullopt;
}

bool IsNameSeparator(char c) { return c == '.' || c == '-' || c == '_' || c == ' '; }

// The separators a literal text ends in, which go with a field after it
// that has no value: "{stem}.{lang}.{ext}" of a source that names no
// language is "ep1.srt", not "ep1..srt".
size_t TrailingSeparators(const std::string& text) {
  size_t count = 0;
  while (count < text.size() && IsNameSeparator(text[text.size() - 1 - count])) ++count;
  return count;
}

// For "{stem}.{lang}.{ext}" without a language, "ep1." loses its dot at {lang}, then "." and "srt"
// follow: "ep1.srt". The resize cannot go below zero, because the literal before the field was
// appended whole just before.
std::string FilledName(const TNameTemplate& name, const TNameValues& values) {
  std::string filled;
  for (size_t i = 0; i < name.size(); ++i) {
    if (const std::optional<std::string> value = ValueOf(name[i], values)) filled += *value;
    else if (i > 0 && name[i - 1].Field == TNameField::Text)
      filled.resize(filled.size() - TrailingSeparators(name[i - 1].Text));
  }
  return filled;
}

bool NamesField(const TNameTemplate& name, TNameField field) {
  return std::any_of(name.begin(), name.end(), [field](const TNamePart& part) { return part.Field == field; });
}

// Plans the outputs of one source. It keeps references to the document, the settings and the list
// it appends to, so all three must outlive it.
class TPlanner {
 public:
  TPlanner(const TScript& doc, const TSettings& settings, const TInputFile& source, std::vector<TOutput>& outputs)
      : Doc_(doc), Settings_(settings), Split_(settings.SplitMultiClass && doc.ClassCount > 1),
        Folder_(FolderPrefix(settings, source)), Outputs_(outputs) {
    const std::string fileName = source.Path == kStandardStream ? std::string("stdin") : FileNamePart(source.Path);
    Stem_ = settings.StripSourceExt ? WithoutExtension(fileName) : fileName;
    // Read from the full file name, before the stem loses its tag. With the source extension kept,
    // the tag stays in the stem too.
    FileLang_ = LanguageOfName(fileName);
    // {lang} says the language the name said: "{stem}.{lang}.{ext}" of
    // ep1.en.srt is ep1.en.ass, not ep1.en.en.ass.
    if (FileLang_ && settings.StripSourceExt && NamesField(settings.Name, TNameField::Lang))
      Stem_ = WithoutExtension(Stem_);
  }

  // Class number -1 asks for an output of no single class; numbers from 1 pick one. Split_ already
  // implies more than one class, while ClassesOrAll splits whatever the split setting says.
  void Plan(const TFormat& format) {
    const int classes = Doc_.ClassCount;
    switch (format.Output) {
      case TOutputRule::EachClass:
        // A lone class gets no class name, so {class} is left out of its file name.
        if (classes == 1) One(format, format.Build, 1);
        else EachClass(format);
        break;
      case TOutputRule::SplitOrAll:
        if (Split_) EachClass(format);
        else One(format, format.Build, -1);
        break;
      case TOutputRule::SplitOrMerged:
        if (Split_) EachClass(format);
        else if (classes > 1) One(format, format.BuildAllClasses, -1);
        else One(format, format.Build, 1);
        break;
      case TOutputRule::ClassesOrAll:
        if (classes > 1) EachClass(format);
        else One(format, format.Build, -1);
        break;
    }
  }

 private:
  void One(const TFormat& format, TBuildFunction build, int32_t classNo) {
    Add(format, build, classNo, std::nullopt);
  }

  void EachClass(const TFormat& format) {
    // Classes count from 1, so entry 0 is passed over. With no classes nothing is planned.
    for (int n = 1; n <= Doc_.ClassCount; ++n)
      Add(format, format.Build, n, SafeFileNamePart(Doc_.Classes[static_cast<size_t>(n)].Name));
  }

  void Add(const TFormat& format, TBuildFunction build, int32_t classNo, std::optional<std::string> className) {
    const TNameValues values{Stem_, LangOf(classNo), std::move(className), &format};
    // The output keeps a pointer to the format, which therefore has to outlive the plan.
    Outputs_.push_back({&format, Folder_ + FilledName(Settings_.Name, values), build, classNo});
  }

  // An output of one class speaks the class's language, where the source
  // says it; any other output the one the source's name says.
  std::optional<std::string> LangOf(int32_t classNo) const {
    // The upper bound matters: SplitOrMerged plans class 1 even for a document that has no
    // classes.
    if (classNo > 0 && classNo <= Doc_.ClassCount) {
      const std::string& lang = Doc_.Classes[static_cast<size_t>(classNo)].Lang;
      if (!lang.empty()) return SafeFileNamePart(lang);
    }
    return FileLang_;
  }

  const TScript& Doc_;
  const TSettings& Settings_;
  const bool Split_;
  const std::string Folder_;
  std::string Stem_;
  std::optional<std::string> FileLang_;
  std::vector<TOutput>& Outputs_;
};

// Text is absent on purpose of the syntax: literals are written without braces, so "{text}" is
// refused as an unknown field.
constexpr std::pair<std::string_view, TNameField> kNameFields[] = {
    {"stem", TNameField::Stem}, {"ext", TNameField::Ext}, {"lang", TNameField::Lang},
    {"class", TNameField::Class}, {"format", TNameField::Format}};

std::optional<TNameField> NameFieldOf(std::string_view word) {
  for (const auto& [name, field] : kNameFields)
    if (name == word) return field;
  return std::nullopt;
}

// A field every output has a value for keeps a name from being empty.
bool NamesAlways(const TNameTemplate& name) {
  // {lang} and {class} do not count, as either may have no value: "{lang}" alone could come out
  // empty.
  return NamesField(name, TNameField::Stem) || NamesField(name, TNameField::Ext) || NamesField(name, TNameField::Format);
}

}  // namespace

// Outputs come in the order of Formats(), then by class number. The order matters to the parallel
// batch, which hands the path of one SAMI-titling output on as the title for those after it.
std::vector<TOutput> PlanOutputs(const TScript& doc, const TSettings& settings, const TInputFile& source) {
  std::vector<TOutput> outputs;
  TPlanner planner(doc, settings, source, outputs);
  for (const TFormat& format : Formats())
    if (settings.Writes(format)) planner.Plan(format);
  return outputs;
}

// Returns nullopt with problem set on any refusal; on success problem is empty. An empty template
// skips the loop and is refused for naming no field.
std::optional<TNameTemplate> ReadNameTemplate(std::string_view text, std::string& problem) {
  const std::string quoted = "The name template \"" + std::string(text) + "\" ";
  TNameTemplate name;
  problem.clear();
  for (size_t at = 0; at < text.size();) {
    const size_t open = text.find('{', at);
    if (open != at) {
      // In "{stem}.{ext}" the second round starts at 6 and finds the brace at 7, so "." becomes a
      // literal. After the last field, open is npos and substr takes the rest. A stray } stays
      // literal text.
      name.push_back({TNameField::Text, std::string(text.substr(at, open - at))});
      if (open == std::string_view::npos) break;
    }
    const size_t close = text.find('}', open);
    const std::string_view word = text.substr(open + 1, close == std::string_view::npos ? close : close - open - 1);
    const std::optional<TNameField> field = close == std::string_view::npos ? std::nullopt : NameFieldOf(word);
    if (!field) {
      problem = quoted + "has " + (close == std::string_view::npos ? "a { not closed"
                                                                    : "{" + std::string(word) + "}, no field") +
                ": give {stem}, {ext}, {lang}, {class} or {format}";
      return std::nullopt;
    }
    name.push_back({*field});
    at = close + 1;
  }
  if (text.find(kSeparator) != std::string_view::npos)
    problem = quoted + "holds a /: it names files, not folders";
  else if (!NamesAlways(name))
    problem = quoted + "has no {stem}, {ext} or {format}: every output would take one name";
  if (!problem.empty()) return std::nullopt;
  return name;
}

std::string FittedPath(const std::string& path) {
  const size_t slash = path.rfind('/');
  const std::string dir = slash == std::string::npos ? "." : path.substr(0, slash + 1);
  const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
  // The limit belongs to the file system holding the directory, and counts bytes, not characters.
  // When pathconf gives none, or fails, 255 is used.
  const long limit = ::pathconf(dir.c_str(), _PC_NAME_MAX);
  const size_t room = limit > 0 ? static_cast<size_t>(limit) : 255;
  if (name.size() <= room) return path;
  char tag[16];
  // Always 9 characters, thanks to the zero padding. The hash covers the whole name, so names that
  // differ only in the part cut off still get different tags, barring a collision.
  std::snprintf(tag, sizeof tag, "~%08x", NameHash(name));
  const size_t dot = name.rfind('.');
  std::string ext = dot == std::string::npos ? std::string() : name.substr(dot);
  // An extension that leaves no room for any of the name is given up, which also keeps the
  // subtraction below from wrapping.
  if (ext.size() + std::strlen(tag) >= room) ext.clear();
  // With room for 255 and ".srt", 255 - 4 - 9 keeps 242 bytes. If byte 242 continues a UTF-8
  // character, the cut moves back to that character's start, so none is split.
  size_t keep = room - ext.size() - std::strlen(tag);
  while (keep > 0 && (static_cast<unsigned char>(name[keep]) & 0xC0) == 0x80) --keep;
  return path.substr(0, path.size() - name.size()) + name.substr(0, keep) + tag + ext;
}

}  // namespace lanternix
