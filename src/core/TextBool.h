#pragma once
// Booleans in text: written "True"/"False", read by comparing the upper-cased text with "TRUE".
#include <string>
#include <string_view>

namespace core {

inline const char* boolText(bool value)
{
    return value ? "True" : "False";
}

bool textBool(std::string_view text);

// ASCII upper case, used for the case-blind comparisons of the program.
std::string upper(std::string_view text);
bool equalsNoCase(std::string_view a, std::string_view b);

} // namespace core
