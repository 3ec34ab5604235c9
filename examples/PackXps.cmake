# Packs the parts of an XPS job, and a font taken from the system, into one zip package.
# Run with cmake -P and these variables:
#   SOURCE_DIR  folder that holds the committed parts
#   PARTS       the parts' names relative to SOURCE_DIR, separated by "|" (a ";" would split the argument);
#               they are stored in this order, so [Content_Types].xml comes first
#   FONT        the font file, and FONT_PART its part name in the package
#   STAGING     scratch folder, emptied first
#   OUTPUT      the package to write; replaced only once the zip is complete
cmake_minimum_required(VERSION 3.25)

foreach(var SOURCE_DIR PARTS FONT FONT_PART STAGING OUTPUT)
    if(NOT DEFINED ${var})
        message(FATAL_ERROR "PackXps.cmake needs -D${var}=...")
    endif()
endforeach()

string(REPLACE "|" ";" parts "${PARTS}")
file(REMOVE_RECURSE "${STAGING}")

# Only the listed files are staged and named to tar: the zip then holds no folder entries, which are not
# parts and which some package readers refuse.
foreach(part IN LISTS parts)
    get_filename_component(folder "${STAGING}/${part}" DIRECTORY)
    file(MAKE_DIRECTORY "${folder}")
    file(COPY_FILE "${SOURCE_DIR}/${part}" "${STAGING}/${part}")
endforeach()
get_filename_component(folder "${STAGING}/${FONT_PART}" DIRECTORY)
file(MAKE_DIRECTORY "${folder}")
file(COPY_FILE "${FONT}" "${STAGING}/${FONT_PART}")

# A fixed time stamp keeps the package identical from one build to the next.
execute_process(
    COMMAND "${CMAKE_COMMAND}" -E tar cf "${OUTPUT}.partial" --format=zip "--mtime=2024-01-01 00:00:00 UTC" --
            ${parts} "${FONT_PART}"
    WORKING_DIRECTORY "${STAGING}"
    RESULT_VARIABLE status)
if(NOT status EQUAL 0)
    file(REMOVE "${OUTPUT}.partial")
    message(FATAL_ERROR "packing ${OUTPUT} failed: ${status}")
endif()
file(RENAME "${OUTPUT}.partial" "${OUTPUT}")
