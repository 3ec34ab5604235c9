// Writing a page as a BMP file: 32 bits a pixel (blue, green, red, and an unused byte that is 0xFF), lines top
// first, with the resolution in the header.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>

namespace host::pagerender
{

class BmpFile
{
public:
    // Creates the file, which must not exist yet (a link in its place is not followed), readable by its owner
    // only, and writes the headers. Throws std::runtime_error naming the file.
    BmpFile(const std::string& path, std::int32_t width, std::int32_t height, int dpi);
    // A file that was not finished is removed, so that nobody takes a half page for a page.
    ~BmpFile();
    BmpFile(const BmpFile&) = delete;
    BmpFile& operator=(const BmpFile&) = delete;

    // The next lines, each width x 4 bytes.
    void WriteLines(const std::uint8_t* pixels, std::int32_t lines);
    // Checks that every line came and reached the disk.
    void Finish();

private:
    [[noreturn]] void Fail(const std::string& what);

    std::string m_path;
    std::FILE* m_file = nullptr;
    std::int32_t m_width;
    std::int32_t m_linesLeft;
    bool m_created = false;  // the file is ours to remove
    bool m_finished = false;
};

// Leaves why a run failed beside the BMP file, in a file of its name with ".txt" added: the reason and a line end.
// Created as the BMP file is; a reason that cannot be written is lost.
void LeaveReason(const std::string& bmpPath, const std::string& reason);

}  // namespace host::pagerender
