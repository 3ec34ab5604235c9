/*
 * Puts one 64 KiB buffer between the standard stream classes and a Windows file handle. Reading
 * refills the buffer in underflow; writing empties it through FlushBuffer when it is full, synced
 * or closed. Both directions keep m_bufferStart, so a position is that offset plus the place in
 * the buffer. m_failed is sticky: after a failed platform call, later reads, flushes and seeks
 * fail as well. The two stream classes own their buffer and turn a failed open into badbit.
 */
#include "rasterfilter/PlatformFileStream.h"

#include <algorithm>
#include <utility>

namespace teskrender::rasterfilter
{

PlatformFileBuf::PlatformFileBuf(std::wstring fileName, Mode mode)
    : m_fileName(std::move(fileName)), m_mode(mode), m_buffer(std::make_unique_for_overwrite<char[]>(kBufferBytes))
{
    if (!Open())
    {
        m_failed = true;
    }
    // An empty get area makes the first read call underflow.
    setg(m_buffer.get(), m_buffer.get(), m_buffer.get());
    if (m_mode == Mode::Write)
    {
        setp(m_buffer.get(), m_buffer.get() + kBufferBytes);
    }
}

PlatformFileBuf::~PlatformFileBuf()
{
    // The result is lost here; a writer that must know whether its data arrived calls Close itself
    // first.
    Close();
}

bool PlatformFileBuf::Open()
{
    const bool reads = m_mode == Mode::Read;
    // CREATE_ALWAYS empties an existing file, which Restart relies on.
    m_handle = CreateFileW(m_fileName.c_str(), reads ? GENERIC_READ : GENERIC_WRITE, FILE_SHARE_READ, nullptr,
                           reads ? OPEN_EXISTING : CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    return IsOpen();
}

bool PlatformFileBuf::Close()
{
    // A second call repeats the first one's answer, and a file that never opened answers false, as
    // the constructor has set m_failed.
    if (!IsOpen())
    {
        return !m_failed;
    }
    if (m_mode == Mode::Write && !FlushBuffer())
    {
        m_failed = true;
    }
    if (!CloseHandle(m_handle))
    {
        m_failed = true;
    }
    m_handle = INVALID_HANDLE_VALUE;
    setp(nullptr, nullptr);
    setg(m_buffer.get(), m_buffer.get(), m_buffer.get());
    return !m_failed;
}

bool PlatformFileBuf::FlushBuffer()
{
    const auto pending = static_cast<DWORD>(pptr() - pbase());
    if (pending == 0)
    {
        return !m_failed;
    }
    DWORD written = 0;
    // A short write counts as a failure, and once m_failed is set nothing more is written.
    const bool ok =
        IsOpen() && !m_failed && WriteFile(m_handle, pbase(), pending, &written, nullptr) && written == pending;
    // Advances even when the bytes were lost; the position is then no longer told, because seekoff
    // refuses a failed buffer.
    m_bufferStart += pending;
    setp(m_buffer.get(), m_buffer.get() + kBufferBytes);
    if (!ok)
    {
        m_failed = true;
    }
    return ok;
}

PlatformFileBuf::int_type PlatformFileBuf::overflow(int_type c)
{
    if (m_mode != Mode::Write || !FlushBuffer())
    {
        return traits_type::eof();
    }
    // The flush has emptied the buffer, so the character that did not fit becomes its first byte.
    // A call with eof only flushes, and not_eof keeps that success from looking like a failure.
    if (!traits_type::eq_int_type(c, traits_type::eof()))
    {
        *pptr() = traits_type::to_char_type(c);
        pbump(1);
    }
    return traits_type::not_eof(c);
}

int PlatformFileBuf::sync()
{
    if (m_mode == Mode::Write)
    {
        return FlushBuffer() ? 0 : -1;
    }
    return m_failed ? -1 : 0;
}

PlatformFileBuf::int_type PlatformFileBuf::underflow()
{
    if (m_mode != Mode::Read || !IsOpen() || m_failed)
    {
        return traits_type::eof();
    }
    // The old contents are used up, so the offset moves past them: from 0 to 65536 after a first
    // full buffer. At the end of the file the area is empty and repeated calls add 0.
    m_bufferStart += static_cast<std::uint64_t>(egptr() - eback());
    DWORD read = 0;
    if (!ReadFile(m_handle, m_buffer.get(), static_cast<DWORD>(kBufferBytes), &read, nullptr))
    {
        m_failed = true;
        read = 0;
    }
    setg(m_buffer.get(), m_buffer.get(), m_buffer.get() + read);
    // to_int_type keeps a byte of 0xFF apart from eof.
    return read == 0 ? traits_type::eof() : traits_type::to_int_type(m_buffer[0]);
}

bool PlatformFileBuf::Restart()
{
    // What is still buffered belongs to the contents being dropped.
    const bool closed = CloseHandle(m_handle) != 0;
    // Marked closed before Open, so the old handle is not closed a second time.
    m_handle = INVALID_HANDLE_VALUE;
    m_bufferStart = 0;
    setp(m_buffer.get(), m_buffer.get() + kBufferBytes);
    if (!closed || !Open())
    {
        m_failed = true;
        return false;
    }
    return true;
}

// Moves within the buffer if it can. With a buffer of 65536 bytes starting at 131072, position
// 150000 only sets the get pointer to 18928, while position 10 opens the file again.
bool PlatformFileBuf::SkipTo(std::uint64_t position)
{
    if (position < m_bufferStart)
    {
        // Back to the start: the platform's files are read forward only.
        CloseHandle(m_handle);
        m_bufferStart = 0;
        setg(m_buffer.get(), m_buffer.get(), m_buffer.get());
        if (!Open())
        {
            m_failed = true;
            return false;
        }
    }
    // A position equal to the buffer's end is accepted, so the end of the file can be reached; the
    // next read refills.
    while (position > m_bufferStart + static_cast<std::uint64_t>(egptr() - eback()))
    {
        if (traits_type::eq_int_type(underflow(), traits_type::eof()))
        {
            return false;  // behind the end of the file
        }
    }
    setg(eback(), eback() + (position - m_bufferStart), egptr());
    return true;
}

PlatformFileBuf::pos_type PlatformFileBuf::seekoff(off_type offset, std::ios_base::seekdir way,
                                                   std::ios_base::openmode which)
{
    const pos_type failed(off_type(-1));
    if (m_failed || !IsOpen())
    {
        return failed;
    }
    if (m_mode == Mode::Write)
    {
        // Written files only grow: the one position there is to tell is the current one, and the one to go back
        // to is the start, which makes the file anew.
        const auto current = static_cast<off_type>(m_bufferStart + static_cast<std::uint64_t>(pptr() - pbase()));
        if (!(which & std::ios_base::out))
        {
            return failed;
        }
        if (way == std::ios_base::cur && offset == 0)
        {
            return pos_type(current);
        }
        // Restart comes last in the condition, so a refused seek leaves the written data alone.
        return way == std::ios_base::beg && offset == 0 && Restart() ? pos_type(0) : failed;
    }
    if (!(which & std::ios_base::in))
    {
        return failed;
    }
    const auto current = static_cast<off_type>(m_bufferStart + static_cast<std::uint64_t>(gptr() - eback()));
    off_type target = 0;
    switch (way)
    {
        case std::ios_base::beg:
            target = offset;
            break;
        case std::ios_base::cur:
            target = current + offset;
            break;
        default:
            return failed;  // the end of a file is not known before it is read
    }
    // A negative target is refused before the cast, which would turn it into a huge offset.
    if (target < 0 || !SkipTo(static_cast<std::uint64_t>(target)))
    {
        return failed;
    }
    return pos_type(target);
}

PlatformFileBuf::pos_type PlatformFileBuf::seekpos(pos_type position, std::ios_base::openmode which)
{
    return seekoff(off_type(position), std::ios_base::beg, which);
}

// m_buffer is constructed after the base class, so the base starts with a null buffer; init then
// attaches the real one and clears the error state the null buffer caused.
InPlatformFileStream::InPlatformFileStream(std::wstring fileName)
    : std::istream(nullptr), m_buffer(std::move(fileName), PlatformFileBuf::Mode::Read)
{
    init(&m_buffer);
    if (!m_buffer.IsOpen())
    {
        setstate(std::ios_base::badbit);
    }
}

OutPlatformFileStream::OutPlatformFileStream(std::wstring fileName)
    : std::ostream(nullptr), m_buffer(std::move(fileName), PlatformFileBuf::Mode::Write)
{
    init(&m_buffer);
    if (!m_buffer.IsOpen())
    {
        setstate(std::ios_base::badbit);
    }
}

bool OutPlatformFileStream::Close()
{
    // The buffer is closed first in the condition, so the file is closed even when the stream has
    // already failed.
    const bool closed = m_buffer.Close() && !fail();
    if (!closed)
    {
        setstate(std::ios_base::badbit);
    }
    return closed;
}

}  // namespace teskrender::rasterfilter
