#include "script/frame_rate.h"

#include <limits>

#include "script/time_value.h"

namespace lanternix {

namespace {

constexpr int64_t kMaxFrameRate = 1000;
// The most either term of a rate may be: a time times a term of each of
// two rates, as a rescaling multiplies them, stays well inside TWideInt.
constexpr int64_t kMaxTerm = 1'000'000'000'000;
// The whole rates whose NTSC forms, n*1000/1001, people write as decimals.
constexpr int64_t kNTSCRates[] = {24, 30, 48, 60, 120};

// Digits / Scale, as written with Places digits after the point.
struct TDecimal {
  TWideInt Digits = 0;
  TWideInt Scale = 1;
  size_t Places = 0;
};

// Digits, and a fraction after a point or a decimal comma as people in the
// window's language write one; read whatever the locale says.
bool ReadDecimal(std::string_view text, TDecimal& value) {
  const size_t point = text.find_first_of(".,");
  const std::string_view whole = text.substr(0, point);
  const std::string_view fraction = point == std::string_view::npos ? "" : text.substr(point + 1);
  if (whole.empty() || (point != std::string_view::npos && fraction.empty()) || whole.size() > 6 ||
      fraction.size() > 9)
    return false;
  value = {0, 1, fraction.size()};
  for (const std::string_view part : {whole, fraction})
    for (char c : part) {
      if (c < '0' || c > '9') return false;
      value.Digits = value.Digits * 10 + (c - '0');
    }
  for (size_t i = 0; i < fraction.size(); ++i) value.Scale *= 10;
  return true;
}

TWideInt CommonDivisor(TWideInt a, TWideInt b) {
  while (b != 0) {
    const TWideInt rest = a % b;
    a = b;
    b = rest;
  }
  return a;
}

// The NTSC rate a decimal spells to its places, if it spells one: "29.97"
// is 30000/1001 to two places, "24.0" one place too few to tell.
bool ReadNTSCRate(const TDecimal& decimal, TFrameRate& rate) {
  if (decimal.Places < 2) return false;
  for (int64_t n : kNTSCRates) {
    if (decimal.Digits != RoundedQuotient(TWideInt{n} * 1000 * decimal.Scale, 1001)) continue;
    rate = {n * 1000, 1001};
    return true;
  }
  return false;
}

}  // namespace

bool ReadFrameRate(std::string_view text, TFrameRate& rate) {
  const size_t slash = text.find('/');
  TDecimal top, bottom{1, 1, 0};
  if (!ReadDecimal(text.substr(0, slash), top)) return false;
  if (slash == std::string_view::npos && ReadNTSCRate(top, rate)) return true;
  if (slash != std::string_view::npos && !ReadDecimal(text.substr(slash + 1), bottom)) return false;
  TWideInt num = top.Digits * bottom.Scale, den = top.Scale * bottom.Digits;
  if (num == 0 || den == 0 || num > den * kMaxFrameRate) return false;
  const TWideInt common = CommonDivisor(num, den);
  num /= common;
  den /= common;
  if (num > kMaxTerm || den > kMaxTerm) return false;
  rate = {static_cast<int64_t>(num), static_cast<int64_t>(den)};
  return true;
}

bool FrameTime(int32_t frame, const TFrameRate& rate, int32_t& ms) {
  const TWideInt time = RoundedQuotient(TWideInt{frame} * 1000 * rate.Den, rate.Num);
  if (time > std::numeric_limits<int32_t>::max()) return false;
  ms = static_cast<int32_t>(time);
  return true;
}

}  // namespace lanternix
