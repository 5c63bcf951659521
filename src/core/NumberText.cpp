/*
 * Reads numbers at the start of texts and writes numbers through digit pictures, without using the
 * C library's locale. leadingNumber gathers a sign, digits and one fraction into a plain literal
 * that std::from_chars converts; leadingInteger truncates that value and clamps it with
 * clampToInt64. formatPicture reads the picture's minimum digits, grouping and fraction places,
 * takes the exact decimal digits from std::to_chars, rounds them as text in roundDecimal, then
 * trims, pads and groups the digits.
 */
#include "core/NumberText.h"

#include <charconv>
#include <cmath>
#include <limits>

namespace core {

double leadingNumber(std::string_view text)
{
    size_t i = 0;
    // Only spaces and tabs are skipped; any other leading character ends the number and gives 0.
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t'))
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
        negative = text[i] == '-';
        ++i;
    }
    // Build a plain C-locale literal from digits and one point, then convert it exactly.
    std::string literal;
    bool seenDigit = false;
    while (i < text.size() && text[i] >= '0' && text[i] <= '9') {
        literal += text[i++];
        seenDigit = true;
    }
    // A point with no digits before it still counts: ".5" becomes the literal "0.5", while "5."
    // reads as 5 and "." alone as 0.
    if (i < text.size() && text[i] == '.') {
        std::string fraction;
        ++i;
        while (i < text.size() && text[i] >= '0' && text[i] <= '9')
            fraction += text[i++];
        if (!fraction.empty()) {
            literal += (literal.empty() ? "0." : ".") + fraction;
            seenDigit = true;
        }
    }
    // A lone sign or a text such as "abc" gives positive zero.
    if (!seenDigit)
        return 0.0;
    double value = 0.0;
    auto res = std::from_chars(literal.data(), literal.data() + literal.size(), value);
    // A literal too large for a double, for example 400 digits, gives the largest double instead
    // of failing.
    if (res.ec == std::errc::result_out_of_range)
        value = std::numeric_limits<double>::max();
    return negative ? -value : value;
}

std::int64_t clampToInt64(double value, std::int64_t lo, std::int64_t hi)
{
    if (std::isnan(value))
        return lo;
    // The bounds are compared as doubles before any cast: an int64 maximum turns into 2^63 as a
    // double, so 1e19 returns hi here and never reaches the cast, which could not hold it.
    if (value <= static_cast<double>(lo))
        return lo;
    if (value >= static_cast<double>(hi))
        return hi;
    return static_cast<std::int64_t>(value);
}

std::int64_t leadingInteger(std::string_view text)
{
    // The fraction is cut toward zero first, so "-2.7" gives -2.
    return clampToInt64(std::trunc(leadingNumber(text)), std::numeric_limits<std::int64_t>::min(),
        std::numeric_limits<std::int64_t>::max());
}

namespace {

// Shortest exact decimal text of |value| in fixed notation: integer digits and fraction digits.
void decimalDigits(double value, std::string& intDigits, std::string& fracDigits)
{
    char buf[512];
    // Fixed notation without a precision gives the shortest digits that read back as the same
    // double. The sign is dropped here and added again by formatPicture.
    auto res = std::to_chars(buf, buf + sizeof buf, std::fabs(value), std::chars_format::fixed);
    std::string text(buf, res.ptr);
    auto dot = text.find('.');
    intDigits = text.substr(0, dot);
    fracDigits = dot == std::string::npos ? std::string() : text.substr(dot + 1);
}

// Rounds a decimal digit string to `decimals` fraction digits, half away from zero.
void roundDecimal(std::string& intDigits, std::string& fracDigits, size_t decimals)
{
    if (fracDigits.size() <= decimals) {
        fracDigits.append(decimals - fracDigits.size(), '0');
        return;
    }
    // Only the first dropped digit decides, and it is applied to the decimal text rather than the
    // binary value: 2.345 to two places gives 2.35.
    const bool up = fracDigits[decimals] >= '5';
    fracDigits.resize(decimals);
    if (!up)
        return;
    std::string all = intDigits + fracDigits;
    int i = static_cast<int>(all.size()) - 1;
    // The carry runs through the fraction into the integer digits: 9.995 to two places gives
    // "9995" cut to "999", carried to "1000", split into "10" and "00".
    while (i >= 0 && all[i] == '9')
        all[i--] = '0';
    if (i < 0)
        all.insert(all.begin(), '1');
    else
        ++all[i];
    intDigits = all.substr(0, all.size() - decimals);
    fracDigits = all.substr(all.size() - decimals);
}

} // namespace

std::string formatPicture(double value, std::string_view picture)
{
    if (!std::isfinite(value))
        return std::string();
    const auto dot = picture.find('.');
    const std::string_view intPic = picture.substr(0, dot);
    const std::string_view fracPic
        = dot == std::string_view::npos ? std::string_view() : picture.substr(dot + 1);

    // Each "0" before the point is a digit always shown, "#" is an optional digit, and any ","
    // turns on grouping by threes.
    size_t minInt = 0;
    bool grouping = false;
    for (char c : intPic) {
        if (c == '0')
            ++minInt;
        else if (c == ',')
            grouping = true;
    }
    size_t decimals = 0, minFrac = 0;
    for (char c : fracPic) {
        if (c == '0' || c == '#')
            ++decimals;
        if (c == '0')
            minFrac = decimals; // zeros lead the fraction in every picture we use
    }

    std::string intDigits, fracDigits;
    decimalDigits(value, intDigits, fracDigits);
    roundDecimal(intDigits, fracDigits, decimals);

    size_t firstNonZero = intDigits.find_first_not_of('0');
    // With no "0" in the integer picture a zero integer part disappears: 0.5 through "###.00"
    // gives ".50".
    intDigits = firstNonZero == std::string::npos ? std::string() : intDigits.substr(firstNonZero);
    if (intDigits.size() < minInt)
        intDigits.insert(0, minInt - intDigits.size(), '0');
    // Fraction zeros beyond minFrac are dropped: 1.5 through "0.0####" gives "1.5", not "1.50000".
    while (fracDigits.size() > minFrac && fracDigits.back() == '0')
        fracDigits.pop_back();

    // A negative value that rounds to zero is written without a minus: -0.001 through "0.00" gives
    // "0.00".
    const bool isZero = intDigits.find_first_not_of('0') == std::string::npos
        && fracDigits.find_first_not_of('0') == std::string::npos;

    std::string grouped;
    if (grouping) {
        for (size_t i = 0; i < intDigits.size(); ++i) {
            // A comma goes before every digit that has a multiple of three digits after it:
            // "1234567" gives "1,234,567".
            if (i > 0 && (intDigits.size() - i) % 3 == 0)
                grouped += ',';
            grouped += intDigits[i];
        }
    } else {
        grouped = intDigits;
    }

    std::string out;
    if (value < 0 && !isZero)
        out += '-';
    out += grouped;
    if (!fracDigits.empty())
        out += '.' + fracDigits;
    return out;
}

} // namespace core
