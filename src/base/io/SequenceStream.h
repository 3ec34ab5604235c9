#pragma once

#include <cstring>
#include <istream>
#include <memory>
#include <stdexcept>
#include <streambuf>
#include <vector>

#include "exception/Check.h"

namespace base::io
{

// Reads several input streams one after another, as one, through one buffer. The sources are borrowed: never
// closed or deleted here. The sequence cannot be positioned.
template <class Char>
class SequenceStreamBufBase : public std::basic_streambuf<Char>
{
public:
    using Base = std::basic_streambuf<Char>;
    using typename Base::int_type;
    using typename Base::off_type;
    using typename Base::pos_type;
    using typename Base::traits_type;
    using Stream = std::basic_istream<Char>;

    SequenceStreamBufBase(Stream* const* streams, std::size_t count, std::uint64_t bufferingSize)
        : m_bufferingSize(bufferingSize)
    {
        if (m_bufferingSize == 0)
        {
            exception::Fail<std::invalid_argument>("m_bufferingSize is null.");
        }
        m_buffer = std::shared_ptr<Char[]>(new Char[m_bufferingSize]);
        this->setp(m_buffer.get(), m_buffer.get() + m_bufferingSize);
        this->setg(m_buffer.get(), m_buffer.get(), m_buffer.get());
        if (!streams)
        {
            exception::Fail<std::invalid_argument>("streams is null.");
        }
        for (std::size_t i = 0; i < count; ++i)
        {
            if (!streams[i])
            {
                exception::Fail<std::invalid_argument>("streams content is null.");
            }
            m_sources.push_back(streams[i]);
        }
    }

protected:
    int_type underflow() override
    {
        // Loops over empty sources; a source that delivers nothing without reaching its end (a failed one) counts
        // as ended, so it is never read forever.
        while (m_current < m_sources.size())
        {
            Stream& source = *m_sources[m_current];
            source.read(m_buffer.get(), static_cast<std::streamsize>(m_bufferingSize));
            const std::streamsize count = source.gcount();
            if (source.eof() || count == 0)
            {
                ++m_current;
            }
            if (count > 0)
            {
                this->setg(m_buffer.get(), m_buffer.get(), m_buffer.get() + count);
                return traits_type::to_int_type(m_buffer[0]);
            }
        }
        return traits_type::eof();
    }

    std::streamsize showmanyc() override { return this->egptr() - this->pptr(); }

    pos_type seekoff(off_type, std::ios_base::seekdir, std::ios_base::openmode) override
    {
        return pos_type(off_type(-1));
    }
    pos_type seekpos(pos_type, std::ios_base::openmode) override { return pos_type(off_type(-1)); }

private:
    std::uint64_t m_bufferingSize;
    std::shared_ptr<Char[]> m_buffer;
    std::uint32_t m_current = 0;
    std::vector<Stream*> m_sources;
};

template <class Char>
class InSequenceStreamBase : public std::basic_istream<Char>
{
public:
    // The raster filter reads a page's five code streams back through one, with a 64 KiB buffer.
    static constexpr std::size_t kStreamCount = 5;
    static constexpr std::uint64_t kBufferingSize = 65536;

    explicit InSequenceStreamBase(std::basic_istream<Char>* const* streams, std::size_t count = kStreamCount,
                                  std::uint64_t bufferingSize = kBufferingSize)
        : std::basic_istream<Char>(nullptr),
          m_buffer(std::make_shared<SequenceStreamBufBase<Char>>(streams, count, bufferingSize))
    {
        this->init(m_buffer.get());
    }

private:
    std::shared_ptr<SequenceStreamBufBase<Char>> m_buffer;
};

// An in-memory byte store: grows with every write past its end (doubling from 256 bytes) and can be read back
// from the start. Positions from the end count from the storage's end, not from what was written.
template <class Char>
class BinStreamBufBase : public std::basic_streambuf<Char>
{
public:
    using Base = std::basic_streambuf<Char>;
    using typename Base::int_type;
    using typename Base::off_type;
    using typename Base::pos_type;
    using typename Base::traits_type;

    static constexpr std::uint64_t kInitialCapacity = 256;

    BinStreamBufBase() : m_buffer(new Char[kInitialCapacity]()), m_capacity(kInitialCapacity)
    {
        m_highWater = m_buffer.get();
        this->setg(m_buffer.get(), m_buffer.get(), m_buffer.get());
        this->setp(m_buffer.get(), m_buffer.get());
    }

    // The bytes written lie at the start of the storage.
    const Char* Data() const { return m_buffer.get(); }
    std::size_t Size() const { return static_cast<std::size_t>(m_highWater - m_buffer.get()); }

protected:
    int_type overflow(int_type c) override
    {
        if (traits_type::eq_int_type(c, traits_type::eof()))
        {
            return traits_type::eof();
        }
        Char* const start = m_buffer.get();
        if (this->pptr() < start + m_capacity)
        {
            const auto offset = this->pptr() - this->pbase();
            this->setp(this->pbase(), this->epptr() + 1);
            this->pbump(static_cast<int>(offset));
        }
        else
        {
            const std::uint64_t oldCapacity = m_capacity;
            const auto readOffset = this->gptr() - start;
            const auto highWaterOffset = m_highWater - start;
            std::shared_ptr<Char[]> grown(new Char[oldCapacity * 2]());
            std::memcpy(grown.get(), start, oldCapacity * sizeof(Char));
            m_buffer = std::move(grown);
            m_capacity = oldCapacity * 2;
            Char* const newStart = m_buffer.get();
            this->setp(newStart, newStart + oldCapacity + 1);
            this->pbump(static_cast<int>(oldCapacity));
            m_highWater = newStart + highWaterOffset;
            this->setg(newStart, newStart + readOffset, m_highWater);
        }
        if (this->epptr() > m_highWater)
        {
            m_highWater = this->epptr();
        }
        this->setg(this->eback(), this->gptr(), m_highWater);
        return this->sputc(traits_type::to_char_type(c));
    }

    std::streamsize showmanyc() override { return this->egptr() - this->pptr(); }

    pos_type seekoff(off_type off, std::ios_base::seekdir way, std::ios_base::openmode which) override
    {
        Char* const start = m_buffer.get();
        Char* const end = start + m_capacity;
        pos_type result(off_type(-1));
        if (which & std::ios_base::in)
        {
            switch (way)
            {
                case std::ios_base::beg:
                    this->setg(start, start + off, end);
                    break;
                case std::ios_base::cur:
                    this->gbump(static_cast<int>(off));
                    break;
                case std::ios_base::end:
                    this->setg(start, end + off, end);
                    break;
                default:
                    throw std::invalid_argument("invalide std::ios_base::seekdir");
            }
            result = pos_type(off_type(this->gptr() - start));
        }
        if (which & std::ios_base::out)
        {
            switch (way)
            {
                case std::ios_base::beg:
                    this->setp(start, end);
                    this->pbump(static_cast<int>(off));
                    break;
                case std::ios_base::cur:
                    this->pbump(static_cast<int>(off));
                    break;
                case std::ios_base::end:
                    this->setp(start, end);
                    this->pbump(static_cast<int>(m_capacity + off));
                    break;
                default:
                    throw std::invalid_argument("invalide std::ios_base::seekdir");
            }
            result = pos_type(off_type(this->pptr() - start));
        }
        return result;
    }

    pos_type seekpos(pos_type p, std::ios_base::openmode which) override
    {
        return seekoff(off_type(p), std::ios_base::beg, which);
    }

private:
    std::shared_ptr<Char[]> m_buffer;
    Char* m_highWater;
    std::uint64_t m_capacity;
};

template <class Char>
class IOBinStreamBase : public std::basic_iostream<Char>
{
public:
    IOBinStreamBase() : std::basic_iostream<Char>(nullptr), m_buffer(std::make_shared<BinStreamBufBase<Char>>())
    {
        this->init(m_buffer.get());
    }

    const Char* Data() const { return m_buffer->Data(); }
    std::size_t Size() const { return m_buffer->Size(); }

private:
    std::shared_ptr<BinStreamBufBase<Char>> m_buffer;
};

}  // namespace base::io
