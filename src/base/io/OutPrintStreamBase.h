#pragma once

#include <cstdint>
#include <ostream>
#include <stdexcept>
#include <streambuf>

#include <filterpipeline.h>
#include <wrl/client.h>

namespace base::xps::io
{

// A stream buffer that writes straight through a pipeline write stream: no buffering, so a block written with
// write() or <<  is one WriteBytes call, and a single character is one call of one byte.
template <class Char>
class PrintStreamBufBase : public std::basic_streambuf<Char>
{
public:
    using Base = std::basic_streambuf<Char>;
    using typename Base::int_type;
    using typename Base::off_type;
    using typename Base::pos_type;
    using typename Base::traits_type;

    explicit PrintStreamBufBase(IPrintWriteStream* stream) : m_pWriteStream(stream) {}

protected:
    int_type overflow(int_type c) override
    {
        if (traits_type::eq_int_type(c, traits_type::eof()) || !m_pWriteStream)
        {
            return traits_type::eof();
        }
        const Char character = traits_type::to_char_type(c);
        ULONG written = 0;
        const HRESULT hr = m_pWriteStream->WriteBytes(&character, sizeof(Char), &written);
        m_bytesWritten += written;
        return FAILED(hr) ? traits_type::eof() : c;
    }

    std::streamsize xsputn(const Char* s, std::streamsize n) override
    {
        if (!m_pWriteStream)
        {
            throw std::logic_error("write data from buffer which to use for read.");
        }
        ULONG written = 0;
        const HRESULT hr = m_pWriteStream->WriteBytes(s, static_cast<ULONG>(n * sizeof(Char)), &written);
        m_bytesWritten += written;
        if (FAILED(hr))
        {
            throw std::overflow_error("IPrintWriteStream::WriteBytes failed.");
        }
        return static_cast<std::streamsize>(written / sizeof(Char));
    }

    int_type underflow() override { throw std::logic_error("read data from buffer which to use for write."); }
    int_type uflow() override { throw std::logic_error("read data from buffer which to use for write."); }
    std::streamsize xsgetn(Char*, std::streamsize) override
    {
        throw std::logic_error("read data from buffer which to use for write.");
    }

    // Only the write position can be asked for (offset 0 from the current position gives the bytes written);
    // there is no absolute positioning.
    pos_type seekoff(off_type off, std::ios_base::seekdir way, std::ios_base::openmode which) override
    {
        const pos_type invalid(off_type(-1));
        if (off < 0)
        {
            return invalid;
        }
        if ((which & std::ios_base::in) && way != std::ios_base::beg)
        {
            if (way == std::ios_base::cur)
            {
                xsgetn(nullptr, off);
            }
            else if (way != std::ios_base::end)
            {
                throw std::invalid_argument("invalide std::ios_base::seekdir");
            }
        }
        if ((which & std::ios_base::out) && way != std::ios_base::beg)
        {
            if (way == std::ios_base::cur)
            {
                // Moving forward writes that many blanks.
                std::basic_string<Char> filler(static_cast<std::size_t>(off), Char(' '));
                xsputn(filler.data(), off);
                return pos_type(off_type(m_bytesWritten));
            }
            if (way == std::ios_base::end)
            {
                return invalid;
            }
            throw std::invalid_argument("invalide std::ios_base::seekdir");
        }
        return invalid;
    }

    pos_type seekpos(pos_type p, std::ios_base::openmode which) override
    {
        return seekoff(off_type(p), std::ios_base::beg, which);
    }

private:
    Microsoft::WRL::ComPtr<IPrintWriteStream> m_pWriteStream;
    // 64 bits, so that the position of a printer stream past 4 GiB stays right.
    std::uint64_t m_bytesWritten = 0;
};

// A standard output stream over a pipeline write stream. Destroying it releases the write stream but does not
// close it: closing the output when it is complete is its owner's step.
template <class Char>
class OutPrintStreamBase : public std::basic_ostream<Char>
{
public:
    explicit OutPrintStreamBase(IPrintWriteStream* stream) : std::basic_ostream<Char>(nullptr), m_buffer(stream)
    {
        this->init(&m_buffer);
    }

private:
    PrintStreamBufBase<Char> m_buffer;
};

}  // namespace base::xps::io
