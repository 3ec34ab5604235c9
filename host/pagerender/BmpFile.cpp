/*
 * Writes a page into a new BMP file in three steps: the constructor checks the size and writes
 * both headers, WriteLines appends bands from the top down, and Finish closes the file and marks
 * it complete. The count of lines still to come ties the steps together, since it bounds each band
 * and must be zero at the end. Until Finish succeeds, the destructor treats the file as a failure
 * and removes it. LeaveReason stands apart and needs no open page.
 */
#include "pagerender/BmpFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <array>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <limits>
#include <stdexcept>

namespace host::pagerender
{
namespace
{

constexpr std::size_t kFileHeaderBytes = 14;
constexpr std::size_t kInfoHeaderBytes = 40;
constexpr std::uint16_t kSignature = 0x4D42;  // "BM"
constexpr std::uint16_t kPlanes = 1;
constexpr std::uint16_t kBitsPerPixel = 32;
constexpr std::uint32_t kUncompressed = 0;  // BI_RGB
// Four bytes a pixel make every line a multiple of four bytes long, which BMP demands, so no
// padding is ever written.
constexpr std::int64_t kBytesPerPixel = 4;
constexpr double kMetresPerInch = 0.0254;
constexpr mode_t kPrivateFile = 0600;

// Low byte first, whatever the machine's own order: 0x4D42 goes out as 42 4D, the letters "BM".
void Put16(std::uint8_t* at, std::uint16_t value)
{
    at[0] = static_cast<std::uint8_t>(value);
    at[1] = static_cast<std::uint8_t>(value >> 8);
}

void Put32(std::uint8_t* at, std::uint32_t value)
{
    for (int i = 0; i < 4; ++i)
    {
        at[i] = static_cast<std::uint8_t>(value >> (8 * i));
    }
}

}  // namespace

BmpFile::BmpFile(const std::string& path, std::int32_t width, std::int32_t height, int dpi)
    : m_path(path), m_width(width), m_linesLeft(height)
{
    // The 64-bit constant comes first, so the product is worked out in 64 bits: 4960 x 7016 pixels
    // give 139,197,440 bytes, and 54 more with the headers.
    const std::int64_t pixelBytes = kBytesPerPixel * width * height;
    const std::int64_t fileBytes = pixelBytes + kFileHeaderBytes + kInfoHeaderBytes;
    // The header holds the file size in 32 bits, so a larger page could not be described.
    if (width <= 0 || height <= 0 || fileBytes > std::numeric_limits<std::uint32_t>::max())
    {
        throw std::runtime_error(path + ": a page of " + std::to_string(width) + " x " + std::to_string(height) +
                                 " pixels does not fit a BMP file");
    }
    // Made new, never through a link planted in its place, and readable by its owner only: the page is the job's.
    const int descriptor = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, kPrivateFile);
    if (descriptor < 0)
    {
        throw std::runtime_error(path + ": " + std::strerror(errno));
    }
    // Set only once the exclusive open has succeeded, so a file that was there before is never
    // removed as ours.
    m_created = true;
    m_file = ::fdopen(descriptor, "wb");
    if (!m_file)
    {
        // Saved first, because close and unlink may change errno.
        const int error = errno;
        ::close(descriptor);
        ::unlink(path.c_str());
        m_created = false;
        throw std::runtime_error(path + ": " + std::strerror(error));
    }
    std::array<std::uint8_t, kFileHeaderBytes + kInfoHeaderBytes> header{};
    std::uint8_t* file = header.data();
    Put16(file, kSignature);
    Put32(file + 2, static_cast<std::uint32_t>(fileBytes));
    Put32(file + 10, kFileHeaderBytes + kInfoHeaderBytes);  // where the pixels start
    std::uint8_t* info = file + kFileHeaderBytes;
    // BMP gives the resolution in pixels per metre: 600 dpi / 0.0254 is 23622.05, stored as 23622.
    const auto pixelsPerMetre = static_cast<std::uint32_t>(std::lround(dpi / kMetresPerInch));
    Put32(info, kInfoHeaderBytes);
    Put32(info + 4, static_cast<std::uint32_t>(width));
    // A negative height: the first line in the file is the top of the page.
    Put32(info + 8, static_cast<std::uint32_t>(-height));
    Put16(info + 12, kPlanes);
    Put16(info + 14, kBitsPerPixel);
    Put32(info + 16, kUncompressed);
    Put32(info + 20, static_cast<std::uint32_t>(pixelBytes));
    Put32(info + 24, pixelsPerMetre);
    Put32(info + 28, pixelsPerMetre);
    if (std::fwrite(header.data(), 1, header.size(), m_file) != header.size())
    {
        Fail("cannot write");
    }
}

BmpFile::~BmpFile()
{
    // A file left unfinished is a failure already reported; closing and removing it can only tidy up.
    if (m_file)
    {
        static_cast<void>(std::fclose(m_file));
    }
    if (m_created && !m_finished)
    {
        static_cast<void>(std::remove(m_path.c_str()));
    }
}

void BmpFile::WriteLines(const std::uint8_t* pixels, std::int32_t lines)
{
    if (lines > m_linesLeft)
    {
        Fail("more lines than the page has");
    }
    const std::size_t bytes = static_cast<std::size_t>(kBytesPerPixel * m_width * lines);
    if (std::fwrite(pixels, 1, bytes, m_file) != bytes)
    {
        Fail("cannot write");
    }
    m_linesLeft -= lines;
}

void BmpFile::Finish()
{
    if (m_linesLeft != 0)
    {
        Fail("the page is not complete");
    }
    const int closed = std::fclose(m_file);
    // Cleared before the result is looked at, since the stream is gone even when fclose fails and
    // the destructor must not close it again.
    m_file = nullptr;
    // Buffered bytes may reach the disk only at the close, so a full disk can show here first.
    // m_finished is then still false and the destructor removes the file.
    if (closed != 0)
    {
        Fail("cannot write");
    }
    m_finished = true;
}

void BmpFile::Fail(const std::string& what)
{
    const int error = errno;
    throw std::runtime_error(m_path + ": " + what + (error ? std::string(": ") + std::strerror(error) : ""));
}

void LeaveReason(const std::string& bmpPath, const std::string& reason)
{
    const std::string path = bmpPath + ".txt";
    const int descriptor = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, kPrivateFile);
    if (descriptor < 0)
    {
        return;
    }
    const std::string line = reason + "\n";
    const bool written = ::write(descriptor, line.data(), line.size()) == static_cast<ssize_t>(line.size());
    // The close comes first in the condition so that it runs even after a short write; either
    // failure removes the file rather than leave half a reason.
    if (::close(descriptor) != 0 || !written)
    {
        ::unlink(path.c_str());
    }
}

}  // namespace host::pagerender
