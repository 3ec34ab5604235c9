#include "xps/pagerewrite/XmlTagStacker.h"

namespace base::xml
{
namespace
{

constexpr char kBlanks[] = " \t\r\n\f\v";
constexpr char kAngleBrackets[] = "<>";

std::string Trim(const std::string& text, const char* characters)
{
    const std::size_t first = text.find_first_not_of(characters);
    if (first == std::string::npos)
    {
        return {};
    }
    return text.substr(first, text.find_last_not_of(characters) - first + 1);
}

}  // namespace

XmlTagStacker::String XmlTagStacker::NormalizeTag(const String& tag) const
{
    return Trim(Trim(tag, kBlanks), kAngleBrackets);
}

XmlTagStacker::String XmlTagStacker::MakeStartTag(const String& normalized) const
{
    return "<" + normalized + ">";
}

XmlTagStacker::String XmlTagStacker::MakeEndTag(const String& normalized) const
{
    return "</" + normalized.substr(0, normalized.find(' ')) + ">";
}

}  // namespace base::xml
