// The libFuzzer target around one entry point; TESK_FUZZ_ENTRY names it (fuzz/CMakeLists.txt).

#include <cstddef>
#include <cstdint>

#include "FuzzEntries.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    fuzz::TESK_FUZZ_ENTRY(data, size);
    return 0;
}
