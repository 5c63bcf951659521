/*
 * Turns the scan helper's command line, the kernel's neighbour table text and lookup answers into
 * checked values and output lines, with no network access. parseArguments validates the arguments
 * into a ScanArguments, addresses expands it into the address list, and canonicalAddress gives
 * each address the form the system and the neighbour table use. parseNeighbourTable and macText
 * read the table, cleanName and hostLine shape each output line. The local split and words helpers
 * return views into the caller's text, so that text must outlive what they return.
 */
#include "scanhelper/ScanRules.h"

#include "core/NumberText.h"
#include "core/TextBool.h"

#include <cctype>
#include <cstdlib>

namespace scanhelper {

namespace {

// Each separator ends a field, so empty fields are kept: "a..b" gives "a", "", "b", and an empty
// text gives one empty field, never an empty vector.
std::vector<std::string_view> split(std::string_view text, char separator)
{
    std::vector<std::string_view> fields;
    std::size_t start = 0;
    for (;;) {
        const std::size_t at = text.find(separator, start);
        if (at == std::string_view::npos) {
            fields.push_back(text.substr(start));
            return fields;
        }
        fields.push_back(text.substr(start, at - start));
        start = at + 1;
    }
}

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

// At most three characters, so leadingInteger never sees a value above 999; an empty field, a sign
// or a space is refused.
bool isDigits(std::string_view field)
{
    if (field.empty() || field.size() > 3)
        return false;
    for (char c : field) {
        if (!isDigit(c))
            return false;
    }
    return true;
}

// One to three digits, at most 255.
bool isOctet(std::string_view field)
{
    return isDigits(field) && core::leadingInteger(field) <= 255;
}

// Whitespace only separates, so leading, trailing or repeated blanks make no empty words and an
// all-blank text gives an empty vector.
std::vector<std::string_view> words(std::string_view text)
{
    std::vector<std::string_view> out;
    std::size_t i = 0;
    while (i < text.size()) {
        while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i])))
            ++i;
        const std::size_t start = i;
        while (i < text.size() && !std::isspace(static_cast<unsigned char>(text[i])))
            ++i;
        if (i > start)
            out.push_back(text.substr(start, i - start));
    }
    return out;
}

} // namespace

// Only the fourth argument counts, and only strictly between 0 and kWaitLimitMs: "19999" gives
// 19999, while "20000", "0" or "-5" give 0.
long long initialWaitMs(const std::vector<std::string_view>& args)
{
    if (args.size() < 4)
        return 0;
    const long long wait = core::leadingInteger(args[3]);
    return wait > 0 && wait < kWaitLimitMs ? wait : 0;
}

std::optional<ScanArguments> parseArguments(const std::vector<std::string_view>& args)
{
    if (args.size() < 2)
        return std::nullopt;
    // Exactly four dot-separated fields: "10.0.0" and "10.0.0.1.2" are both refused.
    const std::vector<std::string_view> fields = split(args[0], '.');
    if (fields.size() != 4)
        return std::nullopt;
    for (int i = 0; i < 3; ++i) {
        if (!isOctet(fields[i]))
            return std::nullopt;
    }
    // The host field is not held to 255 here; the count check below bounds it instead.
    if (!isDigits(fields[3]))
        return std::nullopt;
    const std::int64_t first = core::leadingInteger(fields[3]);
    const std::int64_t count = core::leadingInteger(args[1]);
    // Compared without adding: a huge host number or count must not overflow the sum.
    if (count < 1 || first > kLastHost + 2 || count > kLastHost + 2 - first)
        return std::nullopt;

    ScanArguments a;
    // The prefix keeps the fields as typed, leading zeros included, so output lines show the
    // address as given.
    a.prefix = std::string(fields[0]) + '.' + std::string(fields[1]) + '.' + std::string(fields[2]);
    a.first = static_cast<int>(first);
    a.count = static_cast<int>(count);
    // The third argument, compared case-insensitively with "True"; when absent or anything else
    // the rule stays off.
    a.emptyNameRule = args.size() > 2 && core::equalsNoCase(args[2], "True");
    return a;
}

std::vector<std::string> addresses(const ScanArguments& a)
{
    std::vector<std::string> out;
    // first + count is at most 256 after parseArguments, so the sum cannot overflow; the kLastHost
    // bound cuts first 250, count 6 to .250 through .254.
    for (int i = a.first; i < a.first + a.count && i <= kLastHost; ++i)
        out.push_back(a.prefix + '.' + std::to_string(i));
    return out;
}

std::string canonicalAddress(std::string_view address)
{
    std::string out;
    for (std::string_view field : split(address, '.')) {
        if (!out.empty())
            out += '.';
        std::size_t i = 0;
        // i + 1 < size keeps a field's last character, so "000" gives "0" and "020" gives "20"; an
        // empty field stays empty.
        while (i + 1 < field.size() && field[i] == '0')
            ++i;
        out += field.substr(i);
    }
    return out;
}

std::vector<NeighbourEntry> parseNeighbourTable(std::string_view text)
{
    // IP address  HW type  Flags  HW address  Mask  Device
    constexpr unsigned kComplete = 0x2;
    std::vector<NeighbourEntry> out;
    bool header = true;
    // The first line is the column header; a final newline leaves an empty last line, which has
    // too few words and is dropped.
    for (std::string_view line : split(text, '\n')) {
        if (header) {
            header = false;
            continue;
        }
        const std::vector<std::string_view> f = words(line);
        if (f.size() < 4)
            continue;
        NeighbourEntry e;
        e.address = std::string(f[0]);
        // The flags column is hexadecimal text; strtoul with base 16 accepts a "0x" prefix, and
        // unreadable text gives 0, which counts as incomplete.
        const unsigned flags = static_cast<unsigned>(std::strtoul(std::string(f[2]).c_str(), nullptr, 16));
        e.complete = (flags & kComplete) != 0;
        e.hardware = std::string(f[3]);
        out.push_back(std::move(e));
    }
    return out;
}

std::string macText(std::string_view hardware)
{
    const std::vector<std::string_view> fields = split(hardware, ':');
    // Anything but six fields, such as a blank or odd token, is reported unchanged.
    if (fields.size() != 6)
        return std::string(hardware);
    std::string out;
    for (std::size_t i = 0; i < fields.size(); ++i) {
        if (i > 0)
            out += '-';
        // A one-digit field is padded, so "a" becomes "0A".
        if (fields[i].size() == 1)
            out += '0';
        out += core::upper(fields[i]);
    }
    return out;
}

std::string cleanName(std::string_view name)
{
    const std::vector<std::string_view> w = words(name);
    if (w.empty())
        return {};
    std::string out;
    // Only the first word is kept, and "=" is dropped because it separates the output fields.
    for (char c : w.front()) {
        const auto u = static_cast<unsigned char>(c);
        if (u < 0x20 || u == 0x7f || c == '=')
            continue;
        out += c;
    }
    if (!out.empty() && out.back() == '.')
        out.pop_back();
    return out;
}

std::string hostLine(const std::string& address, std::string name, const std::string& mac, bool emptyNameRule)
{
    if (name.empty() || name == address)
        name = mac.empty() ? std::string() : std::string("[Unknown Device]");
    if (emptyNameRule && mac.empty())
        name.clear();
    return address + '=' + name + '=' + mac + '\n';
}

} // namespace scanhelper
