// Standard streams over files that the platform's own calls open, so that the compression stages can hand plane
// and code files to the codecs, which work on std::istream and std::ostream.
#pragma once

#include <cstdint>
#include <istream>
#include <memory>
#include <ostream>
#include <streambuf>
#include <string>

#include <windows.h>

namespace teskrender::rasterfilter
{

// A buffered stream buffer over one file, for reading from its start or for writing it anew (truncated).
//
// Positions: the put position is the count of bytes written, and may be set back to 0 only, which makes the file
// anew, empty (the re-coder does so when a pass writes over the one before). The get position may be set
// anywhere from 0 to the end of the file (a position behind the current one opens the file again and reads
// forward, which the re-coder uses once per pass to come back to the start of a plane). A failed platform call
// makes the stream bad.
class PlatformFileBuf : public std::streambuf
{
public:
    enum class Mode
    {
        Read,
        Write,
    };

    static constexpr std::size_t kBufferBytes = 65536;

    PlatformFileBuf(std::wstring fileName, Mode mode);
    PlatformFileBuf(const PlatformFileBuf&) = delete;
    PlatformFileBuf& operator=(const PlatformFileBuf&) = delete;
    ~PlatformFileBuf() override;

    bool IsOpen() const { return m_handle != INVALID_HANDLE_VALUE; }
    // Writes what is buffered and closes the file; false when any write or the close failed. Harmless twice.
    bool Close();

protected:
    int_type overflow(int_type c) override;
    int sync() override;
    int_type underflow() override;
    pos_type seekoff(off_type offset, std::ios_base::seekdir way, std::ios_base::openmode which) override;
    pos_type seekpos(pos_type position, std::ios_base::openmode which) override;

private:
    bool Open();
    bool FlushBuffer();
    bool SkipTo(std::uint64_t position);
    bool Restart();

    std::wstring m_fileName;
    Mode m_mode;
    HANDLE m_handle = INVALID_HANDLE_VALUE;
    std::unique_ptr<char[]> m_buffer;
    std::uint64_t m_bufferStart = 0;  // file offset of the buffer's first byte
    bool m_failed = false;            // a write or read was lost; the file cannot be trusted
};

// An input stream reading a file from its start. A file that cannot be opened leaves the stream failed.
class InPlatformFileStream : public std::istream
{
public:
    explicit InPlatformFileStream(std::wstring fileName);
    bool Close() { return m_buffer.Close(); }

private:
    PlatformFileBuf m_buffer;
};

// An output stream writing a file anew. A file that cannot be made leaves the stream failed.
class OutPlatformFileStream : public std::ostream
{
public:
    explicit OutPlatformFileStream(std::wstring fileName);
    // Writes out the buffer and closes the file; false, and the stream bad, when anything written was lost.
    bool Close();

private:
    PlatformFileBuf m_buffer;
};

}  // namespace teskrender::rasterfilter
