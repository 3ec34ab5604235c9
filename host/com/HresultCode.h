// A failure code as messages show it: "0x" and eight hexadecimal digits.
#pragma once

#include <cstdio>
#include <string>

#include <objbase.h>

namespace host
{

inline std::string HresultCode(HRESULT hr)
{
    char code[sizeof "0x00000000"];
    std::snprintf(code, sizeof code, "0x%08x", static_cast<unsigned>(hr));
    return code;
}

}  // namespace host
