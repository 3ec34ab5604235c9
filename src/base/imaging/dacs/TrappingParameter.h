#pragma once

#include <cstdint>

#include "imaging/dacs/DacsFormat.h"
#include "imaging/dacs/DacsInput.h"
#include "imaging/dacs/IParameter.h"
#include "imaging/dacs/ITrappingParameter.h"

namespace base::imaging::dacs
{

// A trapping record: a name and six little-endian words, of which the getters' bits are kept.
class TrappingParameter : public ITrappingParameter, public IParameter
{
public:
    TrappingParameter() = default;

    // Reads one record at the stream's position; a record that the stream cannot hold is refused with
    // "invalid dacs file format.".
    std::istream& Read(std::istream& stream) override;

    // The same from a file being read.
    void ReadFrom(DacsInput& input);

    const char* GetName() const override { return m_name; }

    std::uint16_t GetSize() const override { return m_size; }
    std::uint8_t IsEnabled() const override { return m_enabled; }
    std::uint8_t GetValueA0() const override { return m_valueA[0]; }
    std::uint8_t GetValueA1() const override { return m_valueA[1]; }
    std::uint8_t GetValueA2() const override { return m_valueA[2]; }
    std::uint8_t GetValueA3() const override { return m_valueA[3]; }
    std::uint8_t GetValueB() const override { return m_valueB; }
    std::uint16_t GetValueC() const override { return m_valueC; }
    std::uint8_t GetValueD0() const override { return m_valueD[0]; }
    std::uint8_t GetValueD1() const override { return m_valueD[1]; }
    std::uint8_t GetValueD2() const override { return m_valueD[2]; }
    std::uint8_t GetValueD3() const override { return m_valueD[3]; }
    std::uint8_t GetValueE0() const override { return m_valueE[0]; }
    std::uint8_t GetValueE1() const override { return m_valueE[1]; }
    std::uint8_t GetValueE2() const override { return m_valueE[2]; }

private:
    static constexpr std::size_t kByteValueCount = 4;  // A0 to A3, D0 to D3: the four bytes of a word
    static constexpr std::size_t kEValueCount = 3;     // E0 to E2: the low three bytes of w6

    char m_name[format::kRecordNameSize + 1] = {};
    std::uint16_t m_size = 0;
    std::uint8_t m_enabled = 0;
    std::uint8_t m_valueA[kByteValueCount] = {};
    std::uint8_t m_valueB = 0;
    std::uint16_t m_valueC = 0;
    std::uint8_t m_valueD[kByteValueCount] = {};
    std::uint8_t m_valueE[kEValueCount] = {};
};

}  // namespace base::imaging::dacs
