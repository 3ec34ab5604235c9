// Obfuscated fonts: the first 32 bytes of the font are XOR-ed with a key made from the GUID that names the part
// ("/Resources/Fonts/0EB5D33C-5E4A-4F5F-9AF1-AA81F12D2E67.odttf"). The same operation hides and reveals.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string_view>

#include "xps/PartContent.h"

namespace host::xps
{

using ObfuscationKey = std::array<std::uint8_t, 16>;

// The key of a part name whose last segment, before its extension, is a GUID; none otherwise.
std::optional<ObfuscationKey> ObfuscationKeyOf(std::string_view partName);

// The content with its first 32 bytes XOR-ed with the key.
std::shared_ptr<const PartContent> Obfuscated(std::shared_ptr<const PartContent> content, const ObfuscationKey& key);

// The same on bytes already read, given where they start in the font.
void ApplyObfuscation(const ObfuscationKey& key, std::uint64_t offset, std::uint8_t* bytes, std::size_t size);

}  // namespace host::xps
