/*
 * ASCII case folding through std::toupper on unsigned char values, used for case-blind comparisons
 * and for reading booleans.
 */
#include "core/TextBool.h"

#include <cctype>

namespace core {

std::string upper(std::string_view text)
{
    std::string out(text);
    for (char& c : out)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return out;
}

bool equalsNoCase(std::string_view a, std::string_view b)
{
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (std::toupper(static_cast<unsigned char>(a[i])) != std::toupper(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

bool textBool(std::string_view text)
{
    // "true", "True" and "TRUE" give true; " True", "1" or an empty text give false.
    return upper(text) == "TRUE";
}

} // namespace core
