// Item field names: the keys of the native format, and every field of an
// item as text and back. LastChanged is written in one fixed form,
// "hh:mm:ss dd.mm.yyyy", so a file reads the same on every machine.
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <utility>

#include "script/quoted.h"
#include "script/script.h"

namespace lanternix {

namespace {

constexpr std::array<const char*, kFieldCount> kFieldNames = {
    "UID",     "Time",   "Length",  "Text",        "Class",         "Actor",       "Flag",
    "Comment", "Status", "Group",   "Format",      "Revision",      "LastChanged", "ElementNumber",
    "NumericData", "Generated", "Selected", "Locked", "Invisible", "Overlapping", "None"};

constexpr std::array<const char*, 5> kStatusTexts = {"Text", "D-Text", "Clear", "Action", "Other"};

// ---- Day counts (days since 1899-12-30, local time) <-> calendar fields.

constexpr int64_t kMsPerDay = 86400000;
constexpr int64_t kUnixEpochDay = 25569;  // 1970-01-01 as a day count
// 0001-01-01 and 9999-12-31: the dates that dd.mm.yyyy can hold.
constexpr int64_t kFirstDay = -693593;
constexpr int64_t kLastDay = 2958465;

struct TCivilDate {
  int64_t Year;
  int Month;
  int Day;
};

// Days since 1970-01-01 of a proleptic Gregorian date (eras of 400 years).
int64_t DaysFromCivil(int64_t y, int m, int d) {
  y -= m <= 2;
  const int64_t era = (y >= 0 ? y : y - 399) / 400;
  const int64_t yoe = y - era * 400;
  const int64_t doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + doe - 719468;
}

TCivilDate CivilFromDays(int64_t z) {
  z += 719468;
  const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
  const int64_t doe = z - era * 146097;
  const int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const int64_t mp = (5 * doy + 2) / 153;
  const int d = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
  const int m = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
  return {yoe + era * 400 + (m <= 2), m, d};
}

int DaysInMonth(int64_t y, int m) {
  static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  const bool leap = (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
  return m == 2 && leap ? 29 : kDays[m - 1];
}

// The whole value is rounded to milliseconds first, then split into the day
// (truncated toward zero) and the time of day, which is never negative: a day
// count before 1899-12-30 still counts its fraction forward from midnight.
std::string DateTimeText(TDateTime value) {
  if (!std::isfinite(value) || value <= kFirstDay - 1.0 || value >= kLastDay + 1.0) return {};
  const int64_t ms = std::llround(value * static_cast<double>(kMsPerDay));
  const int64_t day = ms / kMsPerDay;
  if (day < kFirstDay || day > kLastDay) return {};
  const auto timeOfDay = static_cast<int32_t>(std::llabs(ms % kMsPerDay));
  const TCivilDate date = CivilFromDays(day - kUnixEpochDay);
  char buf[40];
  std::snprintf(buf, sizeof buf, " %02d.%02d.%04lld", date.Day, date.Month, static_cast<long long>(date.Year));
  return ClockText(timeOfDay, {.Unit = TTimeUnit::Second, .Rounding = TTimeRounding::Truncate}) + buf;
}

// Exactly count decimal digits at pos.
std::optional<int> Digits(const std::string& s, size_t pos, size_t count) {
  if (pos + count > s.size()) return std::nullopt;
  int v = 0;
  for (size_t i = pos; i < pos + count; ++i) {
    if (s[i] < '0' || s[i] > '9') return std::nullopt;
    v = v * 10 + (s[i] - '0');
  }
  return v;
}

// "hh:mm:ss" or "h:mm:ss", 24-hour, as milliseconds since midnight.
std::optional<int64_t> ReadTimeOfDay(const std::string& text) {
  const std::string s = Trim(text);
  const size_t hourDigits = s.size() == 7 ? 1 : 2;
  if (s.size() != hourDigits + 6 || s[hourDigits] != ':' || s[hourDigits + 3] != ':') return std::nullopt;
  const auto h = Digits(s, 0, hourDigits), m = Digits(s, hourDigits + 1, 2), sec = Digits(s, hourDigits + 4, 2);
  if (!h || !m || !sec || *h > 23 || *m > 59 || *sec > 59) return std::nullopt;
  return ((*h * 60 + *m) * 60 + *sec) * int64_t{1000};
}

// "dd.mm.yyyy" as a day count.
std::optional<int64_t> ReadDate(const std::string& text) {
  const std::string s = Trim(text);
  if (s.size() != 10 || s[2] != '.' || s[5] != '.') return std::nullopt;
  const auto d = Digits(s, 0, 2), m = Digits(s, 3, 2), y = Digits(s, 6, 4);
  if (!d || !m || !y || *y < 1 || *m < 1 || *m > 12 || *d < 1 || *d > DaysInMonth(*y, *m))
    return std::nullopt;
  return DaysFromCivil(*y, *m, *d) + kUnixEpochDay;
}

// The day and the time of day as one value; before 1899-12-30 the fraction
// is subtracted, so that DateTimeText reads the same fields back.
TDateTime ComposeDateTime(int64_t day, int64_t timeMs) {
  const double fraction = static_cast<double>(timeMs) / static_cast<double>(kMsPerDay);
  return day < 0 ? static_cast<double>(day) - fraction : static_cast<double>(day) + fraction;
}

// The time of day up to and including the first blank, the date from that
// blank on, at most as many characters as the blank's position plus 15.
std::optional<TDateTime> ReadDateTime(const std::string& text) {
  const int32_t blank = PosFrom(" ", text);
  if (blank == 0) return std::nullopt;
  const auto time = ReadTimeOfDay(Copy(text, 1, blank));
  const auto day = ReadDate(Copy(text, blank, blank + 15));
  if (!time || !day) return std::nullopt;
  return ComposeDateTime(*day, *time);
}

// ---- Other text forms.

std::string FlagText(uint8_t flag) {
  std::string s;
  if (flag & kFlagVariant) s += "#variant";
  if (flag & kFlagWrong) s += "#wrong";
  return s;
}

std::string NumericDataText(const TNumericData& data) {
  std::string s;
  for (int32_t n : data) s += "#" + std::to_string(n);
  return s;
}

// Segments between "#"s, from after the first "#" (or the whole text when
// there is none), into the numbers in order; at most ten are read.
bool ReadNumericData(const std::string& text, TNumericData& data) {
  size_t pos = text.find('#');
  pos = pos == std::string::npos ? 0 : pos + 1;
  for (size_t i = 0; i < data.size(); ++i) {
    const size_t end = text.find('#', pos);
    const std::string segment = text.substr(pos, end == std::string::npos ? std::string::npos : end - pos);
    if (segment.empty() || !TryStrToInt(segment, data[i])) return false;
    if (end == std::string::npos) break;
    pos = end + 1;
  }
  return true;
}

int32_t TableIndex(int32_t n) { return n >= 0 && n <= kMaxTableEntry ? n : 0; }

// What setting a field by name came to.
enum class TStoreResult { Stored, NotConverted, Refused };

// A conversion that can fail part way (a list of numbers) works on a copy of
// the one field, stored only when it succeeds: a failure or an error that
// escapes leaves the item as it was, and no other field (a long Text) is
// copied for every key line.
template <class T, class Convert>
TStoreResult StoreConverted(T& field, Convert convert) {
  T value = field;
  if (!convert(value)) return TStoreResult::NotConverted;
  field = std::move(value);
  return TStoreResult::Stored;
}

// Every other field is assigned only once its value is known, so a raise
// (a full table, a time overflow) happens before anything changes.
TStoreResult StoreField(TScript& script, uint8_t fieldNo, const std::string& text, TScriptItem& item) {
  auto integer = [&text](int32_t& v) { return TryStrToInt(text, v); };
  switch (fieldNo) {
    case kFieldUID: return StoreConverted(item.UID, integer);
    case kFieldTime: item.Time = script.StrToTimeValue(text, -1, -1); break;
    case kFieldLength: item.Length = script.StrToTimeValue(text, -1, -1); break;
    case kFieldText: item.Text = text; break;
    case kFieldClass: {
      const int32_t c = script.ClassIndexOf(text);
      item.Class = c >= 0 ? c : script.AddClass(text);
      break;
    }
    case kFieldActor: item.Actor = script.AddActor(text); break;
    case kFieldFlag:
      if (text.find("#variant") != std::string::npos) item.Flag |= kFlagVariant;
      if (text.find("#wrong") != std::string::npos) item.Flag |= kFlagWrong;
      break;
    case kFieldComment: item.Comment = text; break;
    case kFieldStatus: {
      size_t s = 0;
      while (s < script.StatusNames.size() && !SameText(script.StatusNames[s], text)) ++s;
      if (s == script.StatusNames.size()) return TStoreResult::Refused;
      item.Status = static_cast<uint8_t>(s);
      break;
    }
    case kFieldGroup: item.Group = script.GroupIndexOf(text); break;
    case kFieldRevision: return StoreConverted(item.Revision, integer);
    case kFieldLastChanged: {
      const auto value = ReadDateTime(text);
      if (!value) return TStoreResult::NotConverted;
      item.LastChanged = *value;
      break;
    }
    case kFieldElementNumber: return StoreConverted(item.ElementNumber, integer);
    case kFieldNumericData:
      return StoreConverted(item.NumericData, [&text](auto& data) { return ReadNumericData(text, data); });
    case kFieldGenerated: item.Generated = text == "Y"; break;
    case kFieldSelected: item.Selected = text == "Y"; break;
    case kFieldLocked: item.Locked = text == "Y"; break;
    case kFieldInvisible: item.Invisible = text == "Y"; break;
    case kFieldOverlapping: item.Overlapping = text == "Y"; break;
    default: break;  // Format (items inherit their style) and numbers naming no field
  }
  return TStoreResult::Stored;
}

}  // namespace

void TScript::InitFieldNames() {
  for (size_t i = 0; i < FieldNames.size(); ++i) FieldNames[i] = kFieldNames[i];
}

std::string TScript::FieldName(uint8_t fieldNo) const {
  return fieldNo < kFieldNone ? FieldNames[fieldNo] : std::string();
}

uint8_t TScript::FieldIndexOf(const std::string& key) const {
  const std::string upper = UpperCase(key);
  uint8_t result = kFieldNone;
  if (upper == "TEXT" || upper == "LINE") result = kFieldText;
  if (upper == "LEN") result = kFieldLength;
  if (upper == "COMM") result = kFieldComment;
  for (uint8_t i = 0; i < kFieldCount; ++i)
    if (FieldNames[i] == key) result = i;
  if (result != kFieldNone) return result;
  // Names differ in their first three letters, so three letters decide.
  const std::string prefix = Copy(upper, 1, 3);
  for (uint8_t i = 0; i < kFieldCount; ++i)
    if (UpperCase(Copy(FieldNames[i], 1, 3)) == prefix) return i;
  return kFieldNone;
}

std::string TScript::FieldText(uint8_t fieldNo, const TScriptItem& item) const {
  switch (fieldNo) {
    case kFieldUID: return std::to_string(item.UID);
    case kFieldTime: return std::to_string(item.Time);
    case kFieldLength: return std::to_string(item.Length);
    case kFieldText: return item.Text.str();
    case kFieldClass: return ClassNameOf(TableIndex(item.Class));
    case kFieldActor: return ActorNameOf(TableIndex(item.Actor));
    case kFieldFlag: return FlagText(item.Flag);
    case kFieldComment: return item.Comment.str();
    case kFieldStatus: return item.Status < kStatusTexts.size() ? kStatusTexts[item.Status] : "";
    case kFieldGroup: {
      const int32_t g = TableIndex(item.Group);
      return g <= GroupCount ? Groups[g].Name : Groups[0].Name;
    }
    case kFieldFormat:
      // Class 0's style is the project defaults, not a class style.
      if (Groups[TableIndex(item.Group)].Formatting) return "Group";
      if (TableIndex(item.Class) > 0 && Classes[TableIndex(item.Class)].Formatting) return "Class";
      return "Project";
    case kFieldRevision: return std::to_string(item.Revision);
    case kFieldLastChanged: return DateTimeText(item.LastChanged);
    case kFieldElementNumber: return std::to_string(item.ElementNumber);
    case kFieldNumericData: return NumericDataText(item.NumericData);
    case kFieldGenerated: return item.Generated ? "Y" : "N";
    case kFieldSelected: return item.Selected ? "Y" : "N";
    case kFieldLocked: return item.Locked ? "Y" : "N";
    case kFieldInvisible: return item.Invisible ? "Y" : "N";
    case kFieldOverlapping: return item.Overlapping ? "Y" : "N";
    default: return {};
  }
}

bool TScript::SetFieldText(uint8_t fieldNo, const std::string& text, TScriptItem& item) {
  if (fieldNo != kFieldLocked && item.Locked) return false;
  const TStoreResult result = StoreField(*this, fieldNo, text, item);
  if (result == TStoreResult::NotConverted)  // an unknown Status is refused without a message
    LogError("Failed to Set Value (" + FieldName(fieldNo) + ")=\"" + QuotedInput(text) + "\" for ScriptItem (UID:" +
             std::to_string(item.UID) + ", Class:" + ClassNameOf(TableIndex(item.Class)) + ");");
  return result == TStoreResult::Stored;
}

}  // namespace lanternix
