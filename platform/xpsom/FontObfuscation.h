// XPS font obfuscation: the first 32 bytes of an embedded font are mixed with a key made from the GUID that names
// the font part ("/Resources/7C3E2D2A-5B1F-4C6E-9A0D-1E2F3A4B5C6D.odttf").
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

namespace tesklayer::xpsom
{

using ObfuscationKey = std::array<std::uint8_t, 16>;

// The key of a part name: the 32 hexadecimal digits of the GUID that its file name (the last segment, without its
// extension) consists of, braces and hyphens aside. False when the file name is no GUID.
bool ObfuscationKeyOf(std::wstring_view partName, ObfuscationKey& key);

// Obfuscates or restores (the operation is its own inverse) the first 32 bytes of a font. False for a font
// shorter than that.
bool ApplyObfuscation(std::vector<std::byte>& font, const ObfuscationKey& key);

}  // namespace tesklayer::xpsom
