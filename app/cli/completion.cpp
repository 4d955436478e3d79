/*
 * Turns the command line's option table into a completion script for one shell. Each of the three
 * generators walks the same filtered list of options, asks what kind of value an option takes, and
 * writes that in its own shell's syntax. Format names come from the registry, so the words offered
 * are those of the formats that can be written or read. Nothing is kept between calls: the script
 * is built as a string and returned.
 */
#include "completion.h"

#include <CLI/CLI.hpp>

#include <vector>

#include "formats/registry.h"

namespace lanternix::cli {

namespace {

enum class TValue { None, Free, Writers, Readers, Directory, File };

// What an option's value completes to; the option table knows only its type name.
TValue ValueOf(const CLI::Option& option) {
  // A flag expects no value, so the word after it completes as if the flag were not there.
  if (option.get_expected_min() == 0) return TValue::None;
  const std::vector<std::string> names = option.get_lnames();
  // Only the first long name is compared, without its dashes. An option renamed in the table, or
  // given another long name in front, falls through to Free and loses its suggestions.
  const std::string name = names.empty() ? "" : names.front();
  if (name == "to") return TValue::Writers;
  if (name == "from") return TValue::Readers;
  if (name == "output-dir") return TValue::Directory;
  if (name == "log") return TValue::File;
  return TValue::Free;
}

// The words are joined by spaces and the shells split them there again, so an id or alias must not
// hold a space. Formats without a builder are skipped for writers, those without a reader for
// readers.
std::string FormatWords(bool writers) {
  std::string words;
  for (const TFormat& format : Formats()) {
    if (writers ? format.Build == nullptr : format.Read == nullptr) continue;
    words += (words.empty() ? "" : " ") + std::string(format.Id);
    for (const char* alias : format.Aliases) words += " " + std::string(alias);
  }
  return words;
}

// The description up to its first parenthesis or colon: a shell shows a line per option.
std::string Summary(const CLI::Option& option) {
  const std::string& text = option.get_description();
  // Without any of these characters find_first_of gives npos and the whole text is kept. "Folder
  // to use (made if missing)" becomes "Folder to use", its trailing space dropped below.
  std::string summary = text.substr(0, text.find_first_of("(:;"));
  while (!summary.empty() && summary.back() == ' ') summary.pop_back();
  return summary;
}

// The options a user types: the positional files and the hidden ones are none.
std::vector<const CLI::Option*> Typed(const CLI::App& app) {
  // The pointers belong to app, which must outlive the list. An option with only short names is
  // left out too.
  std::vector<const CLI::Option*> typed;
  for (const CLI::Option* option : app.get_options())
    if (!option->get_lnames().empty() && !option->get_group().empty()) typed.push_back(option);
  return typed;
}

// CLI11 keeps names without dashes, so they are put back here, short names first. Names o and
// output-dir give "-o --output-dir" with a space as separator, "-o|--output-dir" with a bar.
std::string Flags(const CLI::Option& option, const char* separator) {
  std::string flags;
  for (const std::string& name : option.get_snames()) flags += (flags.empty() ? "-" : separator + std::string("-")) + name;
  for (const std::string& name : option.get_lnames()) flags += (flags.empty() ? "--" : separator + std::string("--")) + name;
  return flags;
}

std::string Bash(const CLI::App& app) {
  std::string all, cases;
  for (const CLI::Option* option : Typed(app)) {
    all += (all.empty() ? "" : " ") + Flags(*option, " ");
    const TValue value = ValueOf(*option);
    if (value == TValue::None) continue;
    // A bare return leaves the suggestions empty, which is right for free text. Every branch has
    // to return, or the general completion after the case would replace its reply.
    std::string reply = "return";
    if (value == TValue::Writers || value == TValue::Readers)
      reply = "COMPREPLY=($(compgen -W \"" + FormatWords(value == TValue::Writers) + "\" -- \"$cur\")); return";
    if (value == TValue::Directory) reply = "COMPREPLY=($(compgen -d -- \"$cur\")); return";
    if (value == TValue::File) reply = "COMPREPLY=($(compgen -f -- \"$cur\")); return";
    cases += "    " + Flags(*option, "|") + ") " + reply + " ;;\n";
  }
  return "# bash completion for lanternix\n"
         "_lanternix() {\n"
         "  local cur=${COMP_WORDS[COMP_CWORD]} prev=${COMP_WORDS[COMP_CWORD-1]}\n"
         "  case $prev in\n" +
         cases +
         "  esac\n"
         "  if [[ $cur == -* ]]; then\n"
         "    COMPREPLY=($(compgen -W \"" + all + "\" -- \"$cur\"))\n"
         "  else\n"
         "    COMPREPLY=($(compgen -f -- \"$cur\"))\n"
         "  fi\n"
         "}\n"
         "complete -o filenames -F _lanternix lanternix\n";
}

// Inside zsh's '...[description]' nothing may close the quote or the bracket.
std::string ZshText(const std::string& text) {
  std::string escaped;
  for (const char c : text) {
    // A quote cannot be escaped inside single quotes: this closes the string, adds a quote and
    // opens it again. Colons are escaped as well because _arguments separates the parts of a spec
    // with them.
    if (c == '\'') escaped += "'\\''";
    else if (c == '[' || c == ']' || c == ':') escaped += std::string("\\") + c;
    else escaped += c;
  }
  return escaped;
}

std::string Zsh(const CLI::App& app) {
  std::string specs;
  for (const CLI::Option* option : Typed(app)) {
    const std::string flags = Flags(*option, " ");
    const bool several = flags.find(' ') != std::string::npos;
    // With several names, '(-o --output-dir)'{-o,--output-dir}' makes one spec for each and stops
    // offering the others once one is typed. Both forms end inside an open quote, which the end of
    // the spec closes.
    const std::string names = several ? "'(" + flags + ")'{" + Flags(*option, ",") + "}'" : "'" + flags;
    std::string action;
    switch (ValueOf(*option)) {
      case TValue::None: break;
      case TValue::Free: action = ":" + ZshText(option->get_type_name()) + ": "; break;
      case TValue::Writers: action = ":format:(" + FormatWords(true) + ")"; break;
      case TValue::Readers: action = ":format:(" + FormatWords(false) + ")"; break;
      case TValue::Directory: action = ":directory:_files -/"; break;
      case TValue::File: action = ":file:_files"; break;
    }
    specs += "  " + names + "[" + ZshText(Summary(*option)) + "]" + action + "' \\\n";
  }
  // Each spec ends in a backslash that continues the line, so the entry for the positional files
  // has to come last.
  return "#compdef lanternix\n"
         "_arguments -s \\\n" +
         specs + "  '*:subtitle file:_files'\n";
}

std::string FishText(const std::string& text) {
  std::string escaped;
  for (const char c : text) escaped += c == '\'' ? std::string("\\'") : std::string(1, c);
  return escaped;
}

std::string Fish(const CLI::App& app) {
  std::string lines = "# fish completion for lanternix\n";
  for (const CLI::Option* option : Typed(app)) {
    std::string line = "complete -c lanternix";
    for (const std::string& name : option->get_snames()) line += " -s " + name;
    for (const std::string& name : option->get_lnames()) line += " -l " + name;
    // In fish, -x asks for a value and offers no files, while -r -F asks for one and does offer
    // them.
    switch (ValueOf(*option)) {
      case TValue::None: break;
      case TValue::Free: line += " -x"; break;
      case TValue::Writers: line += " -x -a '" + FormatWords(true) + "'"; break;
      case TValue::Readers: line += " -x -a '" + FormatWords(false) + "'"; break;
      case TValue::Directory: line += " -x -a '(__fish_complete_directories)'"; break;
      case TValue::File: line += " -r -F"; break;
    }
    lines += line + " -d '" + FishText(Summary(*option)) + "'\n";
  }
  return lines;
}

}  // namespace

// Any shell other than bash and zsh gets the fish script, so the caller has to check the name
// first.
std::string CompletionScript(const CLI::App& app, const std::string& shell) {
  if (shell == "bash") return Bash(app);
  if (shell == "zsh") return Zsh(app);
  return Fish(app);
}

}  // namespace lanternix::cli
