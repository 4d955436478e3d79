// The script document: one subtitle script in memory, with its tables and
// its log, and the operations on them that readers and writers share. The
// readers and writers themselves are free functions in src/formats, one
// header per format.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "script/diagnostics.h"
#include "script/errors.h"
#include "script/records.h"
#include "script/text.h"
#include "script/text_styles.h"
#include "script/time_value.h"

namespace lanternix {

// Field numbers of TScriptItem, the keys of the native format.
enum TFieldNo : uint8_t {
  kFieldUID = 0, kFieldTime, kFieldLength, kFieldText, kFieldClass, kFieldActor, kFieldFlag,
  kFieldComment, kFieldStatus, kFieldGroup, kFieldFormat, kFieldRevision, kFieldLastChanged,
  kFieldElementNumber, kFieldNumericData, kFieldGenerated, kFieldSelected, kFieldLocked,
  kFieldInvisible, kFieldOverlapping, kFieldNone
};
constexpr int kFieldCount = 21;

// The project defaults a new document starts with, before any source's style replaces them.
TSubTextFormatting InitialProjectDefaults();

class TScript {
 public:
  TScript();
  ~TScript();
  TScript(const TScript&) = delete;
  TScript& operator=(const TScript&) = delete;
  // A batch reading files ahead of their turn moves each finished document into its place.
  TScript(TScript&&) = default;
  TScript& operator=(TScript&&) = default;

  // ---- Document and records --------------------------------------------
  void ClearScript();
  void DeleteItem(int32_t index);
  int32_t Count() const { return static_cast<int32_t>(Items.size()); }
  // An item's UID is not changed through this: the document indexes the UIDs it holds.
  TScriptItem& Item(int32_t index) { return *Items.at(static_cast<size_t>(index)); }
  const TScriptItem& Item(int32_t index) const { return *Items.at(static_cast<size_t>(index)); }

  // ---- Item list and tables ----------------------------------------------
  void AddItem(std::unique_ptr<TScriptItem> item);
  int32_t NextUID();
  std::string DefaultClassName() const;
  int32_t AddClass(const std::string& name);
  int32_t AddActor(const std::string& name);
  int32_t AddGroup(const std::string& name);
  int32_t ClassIndexOf(const std::string& name) const;
  int32_t GroupIndexOf(const std::string& name) const;
  std::string ClassNameOf(int32_t number) const;
  std::string ActorNameOf(int32_t number) const;
  void NormalizeItems();
  void ResolveFormatting(const TScriptItem& item, TSubTextFormatting& style) const;
  int32_t LastItemTime() const;
  bool UIDInUse(int32_t uid);
  // Adds offset to every UID and to LastUID (checked): a document read from
  // LastUID 0 numbered as if read after the UIDs of earlier files.
  void OffsetUIDs(int32_t offset);
  static bool InRange(int32_t x, int32_t start, int32_t length);
  // The duration given to an item that has none and no later item to end it.
  static int32_t ReadingLength(std::string_view text);
  // Keeps a file's text for as long as the items that refer to it
  // (TItemText::Refer); ClearScript lets it go with them.
  void KeepSource(std::shared_ptr<const std::string> text);
  // A fresh item for a reader: a copy of TemplateItem.
  std::unique_ptr<TScriptItem> NewItem() const { return std::make_unique<TScriptItem>(TemplateItem); }
  // Access that may change them marks them used: a batch reading files ahead
  // of their turn then knows that the read depended on the defaults it assumed.
  TSubTextFormatting& ProjectDefaults() {
    ProjectDefaultsUsed = true;
    return *Classes[0].Formatting;
  }
  const TSubTextFormatting& ProjectDefaults() const { return *Classes[0].Formatting; }

  // ---- Time values -------------------------------------------------------
  int32_t StrToTimeValue(const std::string& s, int32_t defaultValue, int32_t lineNo);

  // ---- Inline markup and text searches ------------------------------------
  std::string SSATextToTags(const std::string& text) const;
  static std::string SSAOverridesToTags(const std::string& codes);
  std::string TagsToSSAText(std::string_view text) const;
  static std::string ExtractBetween(std::string_view openMarker, std::string_view closeMarker,
                                    std::string_view text, int32_t start);
  static void FindTag(std::string_view text, std::string_view tagName, int32_t start,
                      THTMLTagInfo& info);
  static std::string GetTagAttribute(std::string_view tagText, std::string_view attrName);

  // ---- Log ---------------------------------------------------------------
  // With the line of the file the message is about, where there is one.
  // An info says what went as expected (the encoding found), a warning what
  // may change the result; neither fails the file, LogFailure does.
  void LogInfo(const std::string& text, int64_t line = TDiagnostic::kNoLine);
  void LogError(const std::string& text, int64_t line = TDiagnostic::kNoLine);
  void LogWarning(const std::string& text, int64_t line = TDiagnostic::kNoLine);
  // An error that means the file was not converted as asked (a write that
  // failed, a read cut short): logged, and counted for the front ends.
  void LogFailure(const std::string& text, int64_t line = TDiagnostic::kNoLine);

  // ---- Field names and access by name ------------------------------------
  void InitFieldNames();
  std::string FieldName(uint8_t fieldNo) const;
  uint8_t FieldIndexOf(const std::string& key) const;
  std::string FieldText(uint8_t fieldNo, const TScriptItem& item) const;
  bool SetFieldText(uint8_t fieldNo, const std::string& text, TScriptItem& item);

  // ---- Fields ------------------------------------------------------------
  std::string LineBreakTag = "<BR>";
  // What the readers and writers said of the current file.
  std::vector<TDiagnostic> ErrorLog;
  std::array<TSubtitleClassItem, kTableSize> Classes;
  uint8_t ClassCount = 0;
  std::array<TScriptActor, kTableSize> Actors;
  uint8_t ActorCount = 0;
  std::array<TScriptGroup, kTableSize> Groups;
  uint8_t GroupCount = 0;
  TStringList StatusNames;
  std::array<std::string, kFieldCount> FieldNames;
  TScriptItem TemplateItem;
  TSubStationInfo SSAInfo;
  int32_t LastUID = 0;
  // The title the source file gave itself (a SAMI <TITLE>); empty without one.
  std::string Title;
  // The styles of the class spans ("<c.warn>") the source's style sheet named.
  TTextStyles TextStyles;
  // A WebVTT source's STYLE blocks, their lines as read, for a WebVTT output:
  // the rules TextStyles cannot hold go on working there.
  std::vector<TStringList> StyleSheets;
  // How many LogFailure reports the current file made; ClearScript resets it.
  int32_t FailureCount = 0;
  // Whether a reader kept UIDs the file gave (UIDInUse): which of them stay
  // depends on LastUID before the file, so OffsetUIDs cannot renumber them.
  bool FileUIDsTaken = false;
  bool ProjectDefaultsUsed = false;

 private:
  void SortItemsByTime();
  void FillMissingLengths();

  void ListUID(int32_t uid);

  // Before Items, so that the items go first.
  std::vector<std::shared_ptr<const std::string>> Sources;
  std::vector<std::unique_ptr<TScriptItem>> Items;
  // The UIDs of Items, kept with the list so that UIDInUse need not walk it;
  // made at its first question, since most files never ask one.
  // Ordered rather than hashed: chosen UIDs cannot crowd one bucket.
  std::multiset<int32_t> ListedUIDs;
  bool UIDsListed = false;
};

}  // namespace lanternix
