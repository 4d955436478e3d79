// Time values: reading every time text the readers meet, printing the
// writers' forms, and the day-count date-times of files and items.
#include "script/time_value.h"

#include <algorithm>
#include <chrono>
#include <ctime>
#include <limits>

#include "script/script.h"

namespace lanternix {

namespace {

// The checked functions compute in 64 bits, where a sum, difference or product of two int32 values
// always fits, and only then test the range here.
int32_t Narrow(int64_t v) {
  if (v < std::numeric_limits<int32_t>::min() || v > std::numeric_limits<int32_t>::max())
    throw EOverflowError("Arithmetic overflow");
  return static_cast<int32_t>(v);
}

// The fraction: at most three characters, scaled by how many there are
// (one counts tenths, two hundredths, three milliseconds).
int32_t FractionScale(size_t digits) { return digits == 1 ? 100 : digits == 2 ? 10 : 1; }

// Digits after the third are cut off, not rounded: "5" gives 500, "05" gives 50 and "1239" gives
// 123. An empty fraction fails and leaves ms alone.
bool ReadFraction(const std::string& text, int32_t& ms) {
  std::string digits = text.substr(0, 3);
  int32_t v = 0;
  if (!TryStrToInt(digits, v)) return false;
  ms = CheckedMul(v, FractionScale(digits.size()));
  return true;
}

// The lenient form counts an unreadable fraction as -1 before scaling.
int32_t LenientFraction(const std::string& text) {
  int32_t ms = 0;
  if (ReadFraction(text, ms)) return ms;
  // "x" gives -100, "xy" gives -10, and an empty fraction gives -1.
  return -FractionScale(std::min<size_t>(text.size(), 3));
}

// A field of the lenient form: unreadable text counts as 0, as old files
// have it, but digits too many for any time are an overflow, never a wrap
// to 0 ("2147483648:00:00,000").
int32_t LenientField(const std::string& text) {
  int32_t v = 0;
  if (TryStrToInt(text, v)) return v;
  const std::string_view digits = TrimView(text);
  if (!digits.empty() && std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; }))
    throw EOverflowError("Arithmetic overflow");
  return 0;
}

// F is in milliseconds and is added unscaled, so it can also carry a whole time value when the
// other fields are 0.
struct TimeFields {
  int32_t H = 0, M = 0, Sec = 0, F = 0;
};

constexpr int64_t kUnixEpochDays = 25569;  // 1970-01-01 as a day count

}  // namespace

// Reads one to three hour digits, two each of minutes and seconds, and one to three of fraction,
// without copies or logging. "0:00:01.5" has h = 1 and one fraction digit, so it gives 1500. On
// false, time is unchanged.
bool ReadClockTime(std::string_view s, int32_t& time) {
  // The hours end at the first ":", within the first four characters.
  size_t h = 1;
  while (h < 4 && h < s.size() && s[h] != ':') ++h;
  // The length test makes the fixed offsets below safe to index. It also refuses a text in which
  // the loop ran out of characters before finding a ":".
  if (h == 4 || s.size() < h + 8 || s.size() > h + 10) return false;
  if (s[h + 3] != ':' || (s[h + 6] != '.' && s[h + 6] != ',')) return false;
  // A character below "0" wraps to a large digit.
  const auto digit = [s](size_t i) { return static_cast<uint32_t>(static_cast<unsigned char>(s[i])) - '0'; };
  const auto number = [&digit](size_t from, size_t to, int64_t& n) {
    for (size_t i = from; i < to; ++i) {
      if (digit(i) > 9) return false;
      n = n * 10 + digit(i);
    }
    return true;
  };
  int64_t hours = 0, minutes = 0, seconds = 0, fraction = 0;
  if (!number(0, h, hours) || !number(h + 1, h + 3, minutes) || !number(h + 4, h + 6, seconds) ||
      !number(h + 7, s.size(), fraction))
    return false;
  const int64_t ms = hours * 3600000 + minutes * 60000 + seconds * 1000 + fraction * FractionScale(s.size() - h - 7);
  // Three hour digits can exceed int32: the largest time accepted is 596:31:23.647.
  if (ms > std::numeric_limits<int32_t>::max()) return false;
  time = static_cast<int32_t>(ms);
  return true;
}

int32_t CheckedAdd(int32_t a, int32_t b) { return Narrow(int64_t{a} + b); }
int32_t CheckedSub(int32_t a, int32_t b) { return Narrow(int64_t{a} - b); }
int32_t CheckedMul(int32_t a, int32_t b) { return Narrow(int64_t{a} * b); }

TWideInt RoundedQuotient(TWideInt n, TWideInt d) {
  // floor((2n + d) / 2d); the division truncates towards zero, so a negative
  // quotient with a remainder is one more below.
  const TWideInt twice = 2 * n + d, divisor = 2 * d;
  const TWideInt q = twice / divisor;
  return twice % divisor != 0 && twice < 0 ? q - 1 : q;
}

int32_t TScript::StrToTimeValue(const std::string& s, int32_t defaultValue, int32_t lineNo) {
  // A plain number of milliseconds, as most readers meet, reads as itself
  // below as well; it is taken without the copies and searches.
  int32_t plain = 0;
  if (TryStrToInt(TrimView(s), plain)) return plain;
  const std::string t = Trim(s);
  const int32_t c1 = PosFrom(":", t, 1);
  const int32_t c2 = c1 ? PosFrom(":", t, c1 + 1) : 0;
  const int32_t c3 = c2 ? PosFrom(":", t, c2 + 1) : 0;
  const int32_t from = c2 ? c2 + 1 : (c1 ? c1 + 1 : 1);
  int32_t d = PosFrom(".", t, from);
  if (!d) d = PosFrom(",", t, from);
  if (!d && c3) d = c3;

  auto field = [&t](int32_t a, int32_t b) { return Copy(t, a, b - a); };  // [a, b)
  const int32_t end = static_cast<int32_t>(t.size()) + 1;
  TimeFields f;
  bool ok = true;
  auto strict = [&ok](const std::string& text, int32_t& into) {
    if (ok && !TryStrToInt(text, into)) ok = false;
  };
  if (c1 && c2 && d) {
    f.H = LenientField(field(1, c1));
    f.M = LenientField(field(c1 + 1, c2));
    f.Sec = LenientField(field(c2 + 1, d));
    f.F = LenientFraction(field(d + 1, end));
  } else if (c1 && d) {
    strict(field(1, c1), f.M);
    strict(field(c1 + 1, d), f.Sec);
    if (ok && !ReadFraction(field(d + 1, end), f.F)) ok = false;
  } else if (d) {
    strict(field(1, d), f.Sec);
    if (ok && !ReadFraction(field(d + 1, end), f.F)) ok = false;
  } else if (c1 && !c2) {
    strict(field(1, c1), f.M);
    strict(field(c1 + 1, end), f.Sec);
  } else if (c1) {
    strict(field(1, c1), f.H);
    strict(field(c1 + 1, c2), f.M);
    strict(field(c2 + 1, end), f.Sec);
  } else {
    f.F = StrToIntDef(t, NoTimeValue);
  }
  const int64_t line = lineNo >= 0 ? lineNo : TDiagnostic::kNoLine;
  if (!ok) {
    f = TimeFields{0, 0, 0, defaultValue};
    LogError("Cannot convert \"" + s + "\" to Time Value: Assigning " + std::to_string(defaultValue), line);
  }
  if (c3) LogWarning(s + " is not valid TimeString - assuming HH:MM:SS:MS", line);
  int32_t ms = CheckedMul(f.H, 3600000);
  ms = CheckedAdd(ms, CheckedMul(f.M, 60000));
  ms = CheckedAdd(ms, CheckedMul(f.Sec, 1000));
  return CheckedAdd(ms, f.F);
}

void AppendClock(std::string& out, int32_t ms, const TClockForm& form) {
  const int64_t perSecond = form.Unit == TTimeUnit::Millisecond ? 1000 : form.Unit == TTimeUnit::Centisecond ? 100 : 1;
  const int64_t unitMs = 1000 / perSecond;
  // The largest time rounds past the 32-bit range: 596:31:23.65. Milliseconds,
  // most of what writers print, skip the wide division.
  const int64_t units = unitMs == 1                                 ? ms
                        : form.Rounding == TTimeRounding::Truncate ? ms / unitMs
                                                                   : static_cast<int64_t>(RoundedQuotient(ms, unitMs));
  char buf[32];
  char* end = buf + sizeof buf;
  // At least count digits of v, written backwards to end; a negative field
  // is its sign before its digits.
  const auto field = [&end](int64_t v, int count) {
    const bool negative = v < 0;
    uint64_t u = negative ? 0 - static_cast<uint64_t>(v) : static_cast<uint64_t>(v);
    for (; count > 0 || u > 0; --count, u /= 10) *--end = static_cast<char>('0' + u % 10);
    if (negative) *--end = '-';
  };
  if (perSecond > 1) {
    field(units % perSecond, form.Unit == TTimeUnit::Millisecond ? 3 : 2);
    *--end = form.Separator;
  }
  field(units / perSecond % 60, 2);
  *--end = ':';
  field(units / (perSecond * 60) % 60, 2);
  const int64_t hours = units / (perSecond * 3600);
  if (form.HourDigits > 0 || hours != 0) {
    *--end = ':';
    field(hours, form.HourDigits);
  }
  out.append(end, static_cast<size_t>(buf + sizeof buf - end));
}

std::string ClockText(int32_t ms, const TClockForm& form) {
  std::string text;
  AppendClock(text, ms, form);
  return text;
}

// With a local offset of zero, 43200 seconds gives 25569.5, noon on the first day.
TDateTime UnixTimeToDateTime(int64_t unixSeconds) {
  std::time_t t = static_cast<std::time_t>(unixSeconds);
  std::tm local{};
  localtime_r(&t, &local);
  // Shift by the local offset so the day count reads as local wall time.
  const int64_t localSeconds = unixSeconds + local.tm_gmtoff;
  return static_cast<double>(kUnixEpochDays) + static_cast<double>(localSeconds) / 86400.0;
}

TDateTime NowDateTime() {
  using namespace std::chrono;
  const auto now = system_clock::now().time_since_epoch();
  const int64_t ms = duration_cast<milliseconds>(now).count();
  // The conversion takes whole seconds, so the remaining milliseconds are added as a fraction of a
  // day.
  return UnixTimeToDateTime(ms / 1000) + static_cast<double>(ms % 1000) / 86400000.0;
}

std::string TimeOfDayText() {
  std::time_t t = std::time(nullptr);
  std::tm local{};
  localtime_r(&t, &local);
  const int32_t seconds = (local.tm_hour * 60 + local.tm_min) * 60 + local.tm_sec;
  return ClockText(seconds * 1000, {.Unit = TTimeUnit::Second});
}

}  // namespace lanternix
