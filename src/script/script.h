// The script document: one subtitle script in memory, with its tables, its
// log and the output settings, and every reader and writer as a method.
// Methods are defined across src/script (the model) and src/formats (one
// file per format).
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "script/errors.h"
#include "script/records.h"
#include "script/text.h"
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

// SaveScript format codes.
enum : uint8_t { kFormatSAMI = 1, kFormatSRT = 3, kFormatSSA = 4, kFormatS2K = 7 };

class TScript {
 public:
  TScript();
  ~TScript();
  TScript(const TScript&) = delete;
  TScript& operator=(const TScript&) = delete;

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
  static bool InRange(int32_t x, int32_t start, int32_t length);
  // The duration given to an item that has none and no later item to end it.
  static int32_t ReadingLength(const std::string& text);
  // A fresh item for a reader: a copy of TemplateItem.
  std::unique_ptr<TScriptItem> NewItem() const { return std::make_unique<TScriptItem>(TemplateItem); }
  TSubTextFormatting& ProjectDefaults() { return *Classes[0].Formatting; }
  const TSubTextFormatting& ProjectDefaults() const { return *Classes[0].Formatting; }

  // ---- Time values -------------------------------------------------------
  int32_t StrToTimeValue(const std::string& s, int32_t defaultValue, int32_t lineNo);

  // ---- Inline markup and text searches ------------------------------------
  std::string SSATextToTags(const std::string& text) const;
  static std::string SSAOverridesToTags(const std::string& codes);
  std::string TagsToSSAText(const std::string& text) const;
  static std::string ExtractBetween(const std::string& openMarker, const std::string& closeMarker,
                                    const std::string& text, int32_t start);
  static void FindTag(const std::string& text, const std::string& tagName, int32_t start,
                      THTMLTagInfo& info);
  static std::string GetTagAttribute(const std::string& tagText, const std::string& attrName);

  // ---- Log ---------------------------------------------------------------
  void LogError(const std::string& text);
  void LogWarning(const std::string& text);
  // An error that means the file was not converted as asked (a write that
  // failed, a read cut short): logged, and counted for the front ends.
  void LogFailure(const std::string& text);

  // ---- Field names and access by name ------------------------------------
  void InitFieldNames();
  std::string FieldName(uint8_t fieldNo) const;
  uint8_t FieldIndexOf(const std::string& key) const;
  std::string FieldText(uint8_t fieldNo, const TScriptItem& item) const;
  bool SetFieldText(uint8_t fieldNo, const std::string& text, TScriptItem& item);

  // ---- General writer and timeline ---------------------------------------
  void SaveScript(const std::string& fileName, uint8_t formatCode, int32_t classNo);
  void BuildTimeLine(TStatusSet statusSet, int32_t classNo);
  static int32_t OverlapLength(int32_t segStart, int32_t segLength, int32_t itemTime,
                               int32_t itemLength);
  bool IsValidIndex(int32_t index) const;
  int32_t GetItemTime(int32_t index) const;
  int32_t GetItemEndTime(int32_t index) const;
  void GetItem(int32_t index, TScriptItem& item) const;
  // The segment walk shared by SRT and single-class SAMI output: for every
  // segment of TimeLine longer than 5 ms, in order, visit(start, end, chosen)
  // gets the indexes of the items chosen for it, in list order. Items are
  // chosen with Status below statusLimit.
  using TSegmentVisitor =
      std::function<void(int32_t segStart, int32_t segEnd, const std::vector<int32_t>& chosen)>;
  void WalkSegments(int32_t classNo, uint8_t statusLimit, const TSegmentVisitor& visit) const;

  // ---- SubRip ------------------------------------------------------------
  void LoadSRT(const TStringList& lines, const std::string& className, TDateTime fileDate);
  void ReadSRTLineTags(TScriptItem& item, const std::string& line);
  static std::string MakeSRTEntry(int32_t number, int32_t startTime, int32_t endTime,
                                  const std::string& entryText);
  static std::string MakeSRTBody(int32_t startTime, int32_t endTime, const std::string& entryText);

  // ---- SubStation Alpha --------------------------------------------------
  void LoadSSA(const TStringList& lines, const std::string& className, TDateTime fileDate);
  void ReadSSAStyle(const std::string& line);
  void ReadSSAEvent(const std::string& line, TScriptItem& item);
  void ReadSSAEventTimes(const std::string& line, TScriptItem& item);
  void SaveSSA(const std::string& fileName, int32_t classNo);
  std::string BuildSSAText(int32_t classNo);
  std::string MakeSSAStyleLine(const std::string& styleName, const TSubTextFormatting& style) const;
  std::string MakeSSAEventLine(const TScriptItem& item) const;

  // ---- SAMI --------------------------------------------------------------
  void LoadSAMI(const TStringList& lines, TDateTime fileDate);
  std::string BuildSAMIText(int32_t classNo);
  std::string BuildSAMIHeader(int32_t classNo, const std::string& titleFile) const;
  std::string SAMISyncLine(int32_t classNo, int32_t time, const std::string& text) const;
  void SaveSAMIMultiClass(const std::string& fileName, int32_t classNo);

  // ---- RealText ----------------------------------------------------------
  void LoadRealText(const TStringList& lines, const std::string& className, TDateTime fileDate);
  void SaveRealText(const std::string& fileName, int32_t classNo);
  static std::string MakeRealTextLine(int32_t startTime, int32_t endTime, const std::string& text);

  // ---- Lanternix native format -------------------------------------------
  void SaveLNX(const std::string& fileName, int32_t classNo);
  void WriteLNXBlock(TStatusSet statusSet, uint32_t fieldMask, TStringList& list,
                     const TScriptItem& item) const;
  bool FieldIsSet(uint8_t fieldNo, const TScriptItem& item) const;
  void LoadLNX(const TStringList& lines);
  bool ReadLNXBlockHead(const std::string& line, TScriptItem& item) const;

  // ---- JacoSub and ZeroG readers ----------------------------------------
  void LoadJacoSub(const TStringList& lines, const std::string& className, TDateTime fileDate);
  void ParseJacoSubLine(const std::string& line, TScriptItem& item);
  void LoadZeroG(const TStringList& lines, const std::string& className, TDateTime fileDate);

  // ---- Sasami 2000 writer ------------------------------------------------
  void SaveS2K(const std::string& fileName, int32_t classNo);

  // ---- Fields ------------------------------------------------------------
  std::string LineBreakTag = "<BR>";
  std::string OutputFileName;
  int32_t VideoWidth = 320;
  int32_t VideoHeight = 240;
  int32_t RTWindowWidth = 320;
  int32_t RTSubtitleHeight = 40;
  bool DirectMergeOrder = true;
  bool MergeSRTOverlaps = true;
  TStringList ErrorLog;
  std::vector<int32_t> TimeLine;
  std::array<TSubtitleClassItem, kTableSize> Classes;
  uint8_t ClassCount = 0;
  std::array<TScriptActor, kTableSize> Actors;
  uint8_t ActorCount = 0;
  std::array<TScriptGroup, kTableSize> Groups;
  uint8_t GroupCount = 0;
  TStringList StatusNames;
  std::array<std::string, kFieldCount> FieldNames;
  TScriptItem TemplateItem;
  int32_t LastUID = 0;
  // How many LogFailure reports the current file made; ClearScript resets it.
  int32_t FailureCount = 0;

 private:
  void SortItemsByTime();
  void FillMissingLengths();

  std::vector<std::unique_ptr<TScriptItem>> Items;
  // The UIDs of Items, kept with the list so that UIDInUse need not walk it.
  // Ordered rather than hashed: chosen UIDs cannot crowd one bucket.
  std::multiset<int32_t> ListedUIDs;
};

}  // namespace lanternix
