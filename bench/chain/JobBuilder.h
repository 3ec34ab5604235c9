#pragma once

#include <filesystem>
#include <string>

namespace bench::chain
{

// Writes to `target` an XPS job of `pages` copies of the first page of the job at `source`. Each copy is a part of
// its own beside the original, with its own relationships, so that every reader draws each page afresh. Throws
// std::runtime_error when a package cannot be read or written.
void WriteRepeatedPageJob(const std::filesystem::path& source, const std::filesystem::path& target, int pages);

}  // namespace bench::chain
