# The fuzz entry points as a library: linked by the libFuzzer targets (fuzz/) and by the replay tests
# (tests/fuzz/), so that a finding is replayed through the very code that found it.
include_guard(GLOBAL)

add_library(fuzz_entries STATIC
    ${CMAKE_CURRENT_LIST_DIR}/FuzzInput.cpp
    ${CMAKE_CURRENT_LIST_DIR}/AllaDecoderEntry.cpp
    ${CMAKE_CURRENT_LIST_DIR}/Jako5chEntry.cpp
    ${CMAKE_CURRENT_LIST_DIR}/DacsDlbEntry.cpp
    ${CMAKE_CURRENT_LIST_DIR}/PackageEntry.cpp
    ${CMAKE_CURRENT_LIST_DIR}/TicketEntry.cpp
    ${CMAKE_CURRENT_LIST_DIR}/PageMarkupEntry.cpp
)
target_include_directories(fuzz_entries PUBLIC ${CMAKE_CURRENT_LIST_DIR})
# The filters' folders are named in their includes, since each has its own PrintTicketParams.h.
target_include_directories(fuzz_entries PRIVATE ${CMAKE_SOURCE_DIR}/src)
find_package(PkgConfig REQUIRED)
pkg_check_modules(FUZZ_LIBZIP REQUIRED IMPORTED_TARGET GLOBAL libzip)
target_link_libraries(fuzz_entries PUBLIC codec_alla base_alla base_colour host_xps teskrender_stages tilecompose_core
                                          sheetcompose_layout fitguard_validation test_support PkgConfig::FUZZ_LIBZIP)
