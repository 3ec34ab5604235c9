// The spooler's records as the layer's other services see them.
#pragma once

#include <optional>
#include <string>

#include <tesklayer/Host.h>

namespace tesklayer::spooler
{

// A copy of the record of an open printer of that name; nothing when no open printer has it.
std::optional<PrinterRecord> FindPrinter(const std::wstring& name);

}  // namespace tesklayer::spooler
