#pragma once

namespace alla
{

// The codec's version text.
inline const char* get_version()
{
    return "2.4.2";
}

}  // namespace alla
