// Where a document's outputs go and what they are called.
#include "frontend/plan.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace lanternix {
namespace {

using Paths = std::vector<std::string>;
using Classes = std::vector<std::pair<std::string, std::string>>;  // name, language

// Makes a document that holds nothing but classes, plans it for one source and returns the paths
// in the order PlanOutputs gives them, so the comparisons in the tests also fix the order of the
// outputs.
Paths Planned(const TSettings& settings, const TInputFile& source, const Classes& classes) {
  TScript doc;
  // AddClass takes the name alone and returns the index of the new class, so the language is set
  // through that index afterwards.
  for (const auto& [name, lang] : classes) doc.Classes[static_cast<size_t>(doc.AddClass(name))].Lang = lang;
  Paths paths;
  for (const TOutput& output : PlanOutputs(doc, settings, source)) paths.push_back(output.Path);
  return paths;
}

// Common ground of the cases: one format, a fixed folder, the source's extension stripped, and a
// file for each class when there are several. An empty name leaves settings.Name as TSettings
// makes it.
TSettings SettingsNaming(const std::string& name) {
  TSettings settings;
  settings.OutFormats = {"srt"};
  settings.SaveDir = "out";
  settings.StripSourceExt = true;
  settings.SplitMultiClass = true;
  std::string problem;
  // A refused template makes value() throw, so a mistyped case stops the test instead of being
  // compared under another name.
  if (!name.empty()) settings.Name = ReadNameTemplate(name, problem).value();
  return settings;
}

struct NameCase {
  const char* name;  // empty: the default
  const char* source;
  Classes classes;
  Paths want;
};

// A language found in the source name leaves the stem: "ep1.en.srt" splits into stem "ep1" and
// "en", and comes out as "ep1.en.srt", not "ep1.en.en.srt". "forced" is no language, so it stays
// in the stem.
const NameCase kNames[] = {
    {"", "in/ep1.srt", {{"ENCC", "en-US"}}, {"out/ep1.srt"}},
    {"", "in/movie.smi", {{"ENCC", "en-US"}, {"FRCC", "fr-FR"}}, {"out/movie.ENCC.srt", "out/movie.FRCC.srt"}},
    {"", "in/ep1.en.srt", {{"", ""}}, {"out/ep1.en.srt"}},
    // A class's own language comes before the one the name says.
    {"{stem}.{lang}.{ext}", "in/movie.de.smi", {{"ENCC", "en-US"}, {"FRCC", "fr-FR"}},
     {"out/movie.en-US.srt", "out/movie.fr-FR.srt"}},
    {"{stem}.{lang}.{ext}", "in/ep1.en.srt", {{"SUB", ""}}, {"out/ep1.en.srt"}},
    {"{lang}_{stem}.{ext}", "in/ep1.pt-BR.srt", {{"SUB", ""}}, {"out/pt-BR_ep1.srt"}},
    // No language: the separators before the field go with it.
    {"{stem}.{lang}.{ext}", "in/ep1.srt", {{"SUB", ""}}, {"out/ep1.srt"}},
    {"{stem} - {lang}.{ext}", "in/ep1.forced.srt", {{"SUB", ""}}, {"out/ep1.forced.srt"}},
    {"{format}-{stem}{class}.{ext}", "in/ep1.srt", {{"A", ""}, {"B", ""}}, {"out/srt-ep1A.srt", "out/srt-ep1B.srt"}},
    {"{stem}.{ext}", "-", {{"SUB", ""}}, {"out/stdin.srt"}},
};

TEST(PlanOutputs, NamesOutputsByTheTemplate) {
  for (const auto& c : kNames)
    EXPECT_EQ(Planned(SettingsNaming(c.name), {c.source, ""}, c.classes), c.want) << c.name << " " << c.source;
}

// The language is still read from the name but no longer cut out of the stem, so it shows twice:
// "ep1.en.srt", then ".en", then ".srt".
TEST(PlanOutputs, KeepExtKeepsTheWholeSourceNameInTheStem) {
  TSettings settings = SettingsNaming("{stem}.{lang}.{ext}");
  settings.StripSourceExt = false;
  EXPECT_EQ(Planned(settings, {"in/ep1.en.srt", ""}, {{"SUB", ""}}), Paths{"out/ep1.en.srt.en.srt"});
}

struct PlaceCase {
  TOutputPlace place;
  const char* source;
  const char* folder;
  const char* want;
};

// Tree repeats under "out" what lies between folder and file: "subs/S01/ep1.srt" less "subs"
// leaves "S01". Standard input has no folder to be beside, so it falls back to the output
// directory.
const PlaceCase kPlaces[] = {
    {TOutputPlace::Tree, "subs/S01/ep1.srt", "subs", "out/S01/ep1.ass"},
    {TOutputPlace::Tree, "subs/S01/x/ep1.srt", "subs/", "out/S01/x/ep1.ass"},
    {TOutputPlace::Tree, "subs/ep1.srt", "subs", "out/ep1.ass"},
    {TOutputPlace::Tree, "a/b/ep1.srt", "", "out/ep1.ass"},  // given itself
    {TOutputPlace::Beside, "subs/S01/ep1.srt", "subs", "subs/S01/ep1.ass"},
    {TOutputPlace::Beside, "ep1.srt", "", "ep1.ass"},
    {TOutputPlace::Beside, "/ep1.srt", "", "/ep1.ass"},
    {TOutputPlace::Beside, "-", "", "out/stdin.ass"},
    {TOutputPlace::OutputDir, "subs/S01/ep1.srt", "subs", "out/ep1.ass"},
};

TEST(PlanOutputs, PutsOutputsWhereThePlaceSays) {
  for (const auto& c : kPlaces) {
    TSettings settings = SettingsNaming("");
    settings.OutFormats = {"ass"};
    settings.Place = c.place;
    // The wanted value is a list of one path, so a second output fails the case too.
    EXPECT_EQ(Planned(settings, {c.source, c.folder}, {{"SUB", ""}}), Paths{c.want}) << c.source;
  }
}

struct TemplateErrorCase {
  const char* text;
  const char* says;
};

// {lang} and {class} can both come out empty, as the cases of kNames show, so a template of these
// two alone could leave an output without a name.
const TemplateErrorCase kTemplateErrors[] = {
    {"{stem", "has a { not closed"},
    {"{stem}.{language}", "has {language}, no field: give {stem}, {ext}, {lang}, {class} or {format}"},
    {"{Stem}.srt", "has {Stem}, no field"},
    {"subs/{stem}.{ext}", "holds a /"},
    {"{lang}.{class}", "has no {stem}, {ext} or {format}"},
    {"", "has no {stem}, {ext} or {format}"},
};

TEST(ReadNameTemplate, RefusesWhatCannotNameEveryOutput) {
  for (const auto& c : kTemplateErrors) {
    std::string problem;
    EXPECT_FALSE(ReadNameTemplate(c.text, problem)) << c.text;
    EXPECT_NE(problem.find(c.says), std::string::npos) << c.text << ": " << problem;
  }
}

// An empty result would not equal kDefaultName, so this also shows that the template was accepted.
TEST(ReadNameTemplate, ReadsTheDefaultAsTheDefault) {
  std::string problem;
  EXPECT_EQ(ReadNameTemplate("{stem}.{class}.{ext}", problem), kDefaultName);
}

}  // namespace
}  // namespace lanternix
