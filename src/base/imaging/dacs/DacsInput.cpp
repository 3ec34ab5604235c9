/*
 * Guards reads of a colour parameter file: the constructor measures the stream once, and range
 * checks then compare against that length. A parser asks Find for the object at a position; on a
 * miss it calls Claim, seeks, reads, and hands the object to Keep, so that a second reference to
 * the same place gets the same object. The map behind those three calls holds spans that never
 * overlap, keyed by their start.
 */
#include "imaging/dacs/DacsInput.h"

#include <iterator>
#include <stdexcept>
#include <utility>

#include "exception/Check.h"
#include "imaging/dacs/DacsFormat.h"

namespace base::imaging::dacs
{

namespace
{

constexpr unsigned kByteBits = 8;

}  // namespace

DacsInput::DacsInput(std::istream& stream, Location location) : m_stream(stream)
{
    const std::istream::pos_type here = m_stream.tellg();
    Require(here != std::istream::pos_type(-1), location);
    m_stream.seekg(0, std::ios::end);
    const std::istream::pos_type end = m_stream.tellg();
    // A failed seek leaves the stream not good, so the one test below covers both seeks.
    m_stream.seekg(here);
    Require(end != std::istream::pos_type(-1) && m_stream.good(), location);
    m_length = static_cast<std::uint64_t>(static_cast<std::streamoff>(end));
}

std::uint64_t DacsInput::Tell(Location location)
{
    const std::istream::pos_type here = m_stream.tellg();
    Require(here != std::istream::pos_type(-1), location);
    return static_cast<std::uint64_t>(static_cast<std::streamoff>(here));
}

void DacsInput::RequireInside(std::uint64_t position, std::uint64_t size, Location location) const
{
    // Subtracting after the first test avoids a sum that could wrap: with length 100 and position
    // 90, size 10 passes and 11 is refused.
    Require(position <= m_length && size <= m_length - position, location);
}

void DacsInput::SeekTo(std::uint64_t position, std::uint64_t size, Location location)
{
    RequireInside(position, size, location);
    m_stream.seekg(static_cast<std::streamoff>(position), std::ios::beg);
    Require(m_stream.good(), location);
}

void DacsInput::ReadExactly(void* pTarget, std::size_t size, Location location)
{
    m_stream.read(static_cast<char*>(pTarget), static_cast<std::streamsize>(size));
    Require(m_stream.gcount() == static_cast<std::streamsize>(size), location);
}

std::uint32_t DacsInput::ReadBigEndian32(Location location)
{
    std::uint8_t bytes[sizeof(std::uint32_t)];
    ReadExactly(bytes, sizeof bytes, location);
    return LoadBigEndian32(bytes);
}

std::uint16_t DacsInput::ReadBigEndian16(Location location)
{
    std::uint8_t bytes[sizeof(std::uint16_t)];
    ReadExactly(bytes, sizeof bytes, location);
    return static_cast<std::uint16_t>((bytes[0] << kByteBits) | bytes[1]);
}

void DacsInput::Require(bool condition, Location location)
{
    if (!condition)
    {
        exception::Fail<std::runtime_error>(format::kInvalidFormat, location);
    }
}

std::shared_ptr<void> DacsInput::Find(std::uint64_t position, Kind kind) const
{
    const auto span = m_spans.find(position);
    // A span of another kind answers like no span at all; the caller then goes on to Claim, which
    // refuses the overlap.
    if (span == m_spans.end() || span->second.kind != kind)
    {
        return nullptr;
    }
    return span->second.object;
}

void DacsInput::Claim(std::uint64_t position, std::uint64_t size, Kind kind, Location location)
{
    RequireInside(position, size, location);
    const std::uint64_t end = position + size;
    const auto next = m_spans.lower_bound(position);
    // Claimed spans do not overlap, so checking the two neighbours is enough. With 100 to 128
    // claimed, 28 bytes at 72 end at 100 and pass, while 28 bytes at 73 are refused.
    Require(next == m_spans.end() || next->first >= end, location);
    if (next != m_spans.begin())
    {
        Require(std::prev(next)->second.end <= position, location);
    }
    // The object stays null until Keep, so Find gives null for a structure that is still being
    // read.
    m_spans.emplace_hint(next, position, Span{end, kind, nullptr});
}

void DacsInput::Keep(std::uint64_t position, std::shared_ptr<void> object)
{
    const auto span = m_spans.find(position);
    if (span != m_spans.end())
    {
        span->second.object = std::move(object);
    }
}

std::uint32_t LoadBigEndian32(const std::uint8_t* pBytes)
{
    std::uint32_t word = 0;
    for (std::size_t index = 0; index < sizeof word; ++index)
    {
        word = (word << kByteBits) | pBytes[index];
    }
    return word;
}

std::uint32_t LoadLittleEndian32(const std::uint8_t* pBytes)
{
    std::uint32_t word = 0;
    for (std::size_t index = sizeof word; index > 0; --index)
    {
        word = (word << kByteBits) | pBytes[index - 1];
    }
    return word;
}

}  // namespace base::imaging::dacs
