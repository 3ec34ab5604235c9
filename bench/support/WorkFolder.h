#pragma once

#include <filesystem>

namespace bench::support
{

// The jobs and outputs of this benchmark run: a folder of its own under the temporary directory ($TMPDIR), made on
// first use and removed with all it holds when the program ends. Throws std::filesystem::filesystem_error when it
// cannot be made.
const std::filesystem::path& WorkFolder();

}  // namespace bench::support
