// The document's life: creation, clearing between files, and its log.
#include "script/script.h"

#include "script/quoted.h"

namespace lanternix {

// The border and shadow are the values SubStation output has always had without a source style.
TSubTextFormatting InitialProjectDefaults() {
  TSubTextFormatting f;
  f.HAlign = 1;
  f.FontName = "MS Sans serif";
  f.Colors = {0x00FFFF, 0x008080, 0xFF0000};
  f.FontSize = 14;
  f.BorderStyle = 0;
  f.Outline = 2;
  f.Shadow = 3;
  return f;
}

TScript::TScript() {
  // ProjectDefaults() dereferences this entry's Formatting, so it has to be filled from the start.
  Classes[0] = {"Current", "Project Defaults", InitialProjectDefaults(), ""};
  Actors[0].Name = "N/A";
  Groups[0].Name = "MAIN";
  TemplateItem.Text = TItemText::Constant("No Script Loaded or Script Error");
  TemplateItem.Actor = AddActor("N/A");
  TemplateItem.LastChanged = NowDateTime();
  StatusNames = {"Text", "D-Text", "Clear", "Action", "Other"};
  InitFieldNames();
}

TScript::~TScript() = default;

void TScript::KeepSource(std::shared_ptr<const std::string> text) {
  // Compares pointers, and only with the latest source, so handing over the same text repeatedly
  // in a row keeps one reference.
  if (text && (Sources.empty() || Sources.back() != text)) Sources.push_back(std::move(text));
}

// LastUID, TemplateItem and the project defaults survive, so UIDs go on counting from one file to
// the next.
void TScript::ClearScript() {
  // Items go before Sources, because their text may refer into those strings.
  Items.clear();
  Items.shrink_to_fit();
  Sources.clear();
  ListedUIDs.clear();
  UIDsListed = false;
  // Starts at 1 to spare the project defaults in class 0. Both loops need the old counts, so the
  // counts are zeroed after them.
  for (int c = 1; c <= ClassCount; ++c) Classes[c].Formatting.reset();
  for (int g = 0; g <= GroupCount; ++g) Groups[g].Formatting.reset();
  ActorCount = ClassCount = GroupCount = 0;
  ErrorLog.clear();
  SSAInfo = {};
  FailureCount = 0;
  FileUIDsTaken = false;
  ProjectDefaultsUsed = false;
  Title.clear();
  TextStyles.clear();
  StyleSheets.clear();
}

void TScript::DeleteItem(int32_t index) {
  if (index < 0 || index >= Count()) return;
  // Erasing by iterator removes one entry; erasing by value would also drop the entries of other
  // items with the same UID. It comes first because it reads the item.
  if (const auto listed = ListedUIDs.find(Item(index).UID); listed != ListedUIDs.end()) ListedUIDs.erase(listed);
  Items.erase(Items.begin() + index);
}

void TScript::LogError(const std::string& text, int64_t line) {
  ErrorLog.push_back(Diagnostic(TSeverity::Error, text, line));
}

void TScript::LogInfo(const std::string& text, int64_t line) {
  ErrorLog.push_back(Diagnostic(TSeverity::Info, text, line));
}

void TScript::LogWarning(const std::string& text, int64_t line) {
  ErrorLog.push_back(Diagnostic(TSeverity::Warning, text, line));
}

void TScript::LogFailure(const std::string& text, int64_t line) {
  LogError(text, line);
  ++FailureCount;
}

}  // namespace lanternix
