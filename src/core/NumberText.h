#pragma once
// Locale-independent number reading and number pictures, shared by every part.
#include <cstdint>
#include <string>
#include <string_view>

namespace core {

// The number a text begins with (C locale: blanks, optional sign, digits, optional
// fraction). No hex, exponent, inf or nan. 0 when the text begins with no number.
double leadingNumber(std::string_view text);

// The leading number with its fraction cut toward zero, clamped to the int64 range
// before conversion.
std::int64_t leadingInteger(std::string_view text);

// Clamps a double into [lo, hi] and converts; NaN gives lo.
std::int64_t clampToInt64(double value, std::int64_t lo, std::int64_t hi);

// Formats a value through a picture such as "###,###,###.00", "0.0000" or
// "#####0.0####". Rounding is half away from zero; grouping uses "," and the
// decimal point is "." whatever the locale.
std::string formatPicture(double value, std::string_view picture);

} // namespace core
