# Targets shared by the folders: code the filters share, and the filter libraries themselves.

# Code of src/ is compiled as a DLL's would be: its symbols stay inside the library that links it.
function(tesk_base_library name)
    add_library(${name} STATIC ${ARGN})
    set_target_properties(${name} PROPERTIES CXX_VISIBILITY_PRESET hidden VISIBILITY_INLINES_HIDDEN ON)
    target_include_directories(${name} PUBLIC "${CMAKE_SOURCE_DIR}/src/base")
    target_link_libraries(${name} PUBLIC platform_headers platform)
endfunction()

# tesk_filter(NAME SOURCES file... LIBRARIES target...)
# One filter library: build/driver/NAME.so, exporting DllGetClassObject and DllCanUnloadNow and nothing else.
# It sees src/base and its own folder, never another filter.
function(tesk_filter name)
    cmake_parse_arguments(PARSE_ARGV 1 FILTER "" "" "SOURCES;LIBRARIES")
    add_library(${name} MODULE ${FILTER_SOURCES} $<TARGET_OBJECTS:platform_dllentry>)
    set_target_properties(${name} PROPERTIES
        PREFIX ""
        CXX_VISIBILITY_PRESET hidden
        VISIBILITY_INLINES_HIDDEN ON
        LIBRARY_OUTPUT_DIRECTORY "${CMAKE_BINARY_DIR}/driver")
    target_include_directories(${name} PRIVATE "${CMAKE_CURRENT_SOURCE_DIR}")
    target_link_libraries(${name} PRIVATE ${FILTER_LIBRARIES} base_filter platform)
    target_link_options(${name} PRIVATE
        "-Wl,--version-script=${CMAKE_SOURCE_DIR}/cmake/filter.map" -Wl,--no-undefined)
    set_property(TARGET ${name} APPEND PROPERTY LINK_DEPENDS "${CMAKE_SOURCE_DIR}/cmake/filter.map")
    add_dependencies(filters ${name})
endfunction()
