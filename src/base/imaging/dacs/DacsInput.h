#pragma once

#include <cstddef>
#include <cstdint>
#include <istream>
#include <map>
#include <memory>
#include <source_location>

namespace base::imaging::dacs
{

// A colour parameter file being read: the stream, its length, and the structures already read from it.
// Every read and seek is checked; a refusal logs the located text "invalid dacs file format." (located at the
// caller) at level 2 and throws std::runtime_error with it.
class DacsInput
{
public:
    using Location = std::source_location;

    // Kinds of structure, so that one place of the file is never read as two different things.
    enum class Kind
    {
        Header,
        Block,
        DlutRecord,
        TrappingRecord,
        EdgeEnhancementRecord,
    };

    // Measures the stream, which must be seekable, and leaves it where it was.
    explicit DacsInput(std::istream& stream, Location location = Location::current());

    DacsInput(const DacsInput&) = delete;
    DacsInput& operator=(const DacsInput&) = delete;

    // Bytes from the start of the stream to its end.
    std::uint64_t GetLength() const { return m_length; }

    // The current position from the start of the stream.
    std::uint64_t Tell(Location location = Location::current());

    // Refuses the file unless `size` bytes at `position` lie inside it.
    void RequireInside(std::uint64_t position, std::uint64_t size, Location location = Location::current()) const;

    // Moves to `position` after checking that `size` bytes there lie inside the file.
    void SeekTo(std::uint64_t position, std::uint64_t size, Location location = Location::current());

    // Exactly `size` bytes, or the refusal.
    void ReadExactly(void* pTarget, std::size_t size, Location location = Location::current());
    std::uint32_t ReadBigEndian32(Location location = Location::current());
    std::uint16_t ReadBigEndian16(Location location = Location::current());

    // Refuses the file when the condition is false.
    static void Require(bool condition, Location location = Location::current());

    // The object kept for a structure of `kind` read at `position` already, or null.
    std::shared_ptr<void> Find(std::uint64_t position, Kind kind) const;

    // Claims `size` bytes at `position` for a structure of `kind`; refuses bytes outside the file or claimed
    // already.
    void Claim(std::uint64_t position, std::uint64_t size, Kind kind, Location location = Location::current());

    // Keeps the object read for the structure claimed at `position`.
    void Keep(std::uint64_t position, std::shared_ptr<void> object);

private:
    struct Span
    {
        std::uint64_t end;
        Kind kind;
        std::shared_ptr<void> object;
    };

    std::istream& m_stream;
    std::uint64_t m_length = 0;
    std::map<std::uint64_t, Span> m_spans;  // by position
};

// Big-endian and little-endian words of a record's bytes.
std::uint32_t LoadBigEndian32(const std::uint8_t* pBytes);
std::uint32_t LoadLittleEndian32(const std::uint8_t* pBytes);

}  // namespace base::imaging::dacs
