#include "imaging/dacs/DlutParameter.h"

#include <array>
#include <cstring>

namespace base::imaging::dacs
{

std::istream& DlutParameter::Read(std::istream& stream)
{
    DacsInput input(stream);
    ReadFrom(input);
    return stream;
}

void DlutParameter::ReadFrom(DacsInput& input)
{
    std::array<std::uint8_t, format::kDlutRecordSize> bytes{};
    input.ReadExactly(bytes.data(), bytes.size());

    std::memcpy(m_name, bytes.data(), format::kRecordNameSize);
    for (auto& curve : m_table.curves)
    {
        for (std::size_t value = 0; value < DlutTable::kCurveLength; ++value)
        {
            curve[value] = static_cast<std::uint8_t>(value);
        }
    }
    // The grid words follow the name in the table's own order; each one's bytes are C, M, Y, K.
    const std::uint8_t* pWord = bytes.data() + format::kRecordNameSize;
    for (std::uint32_t& word : m_table.grid)
    {
        word = LoadBigEndian32(pWord);
        pWord += sizeof word;
    }
}

}  // namespace base::imaging::dacs
