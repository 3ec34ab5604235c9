# The fuzz entry points as a library: linked by the libFuzzer targets (fuzz/) and by the replay tests
# (tests/fuzz/), so that a finding is replayed through the very code that found it.
include_guard(GLOBAL)

add_library(fuzz_entries STATIC
    ${CMAKE_CURRENT_LIST_DIR}/FuzzInput.cpp
    ${CMAKE_CURRENT_LIST_DIR}/AllaDecoderEntry.cpp
    ${CMAKE_CURRENT_LIST_DIR}/Jako5chEntry.cpp
    ${CMAKE_CURRENT_LIST_DIR}/DacsDlbEntry.cpp
)
target_include_directories(fuzz_entries PUBLIC ${CMAKE_CURRENT_LIST_DIR})
target_link_libraries(fuzz_entries PUBLIC codec_alla base_alla base_colour)
