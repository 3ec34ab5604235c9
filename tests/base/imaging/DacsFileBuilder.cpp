#include "DacsFileBuilder.h"

namespace test::dacs
{

namespace
{

constexpr int kGridPoints = 17;

}  // namespace

void PutBigEndian32(Bytes& bytes, std::size_t position, std::uint32_t value)
{
    for (int index = 0; index < 4; ++index)
    {
        bytes.at(position + index) = static_cast<std::uint8_t>(value >> (24 - 8 * index));
    }
}

void AppendBigEndian32(Bytes& bytes, std::uint32_t value)
{
    bytes.resize(bytes.size() + 4);
    PutBigEndian32(bytes, bytes.size() - 4, value);
}

void AppendBigEndian16(Bytes& bytes, std::uint16_t value)
{
    bytes.push_back(static_cast<std::uint8_t>(value >> 8));
    bytes.push_back(static_cast<std::uint8_t>(value));
}

void AppendLittleEndian32(Bytes& bytes, std::uint32_t value)
{
    for (int index = 0; index < 4; ++index)
    {
        bytes.push_back(static_cast<std::uint8_t>(value >> (8 * index)));
    }
}

void AppendText(Bytes& bytes, const std::string& text, std::size_t size)
{
    for (std::size_t index = 0; index < size; ++index)
    {
        bytes.push_back(index < text.size() ? static_cast<std::uint8_t>(text[index]) : 0);
    }
}

Bytes DlutRecord(const std::string& name, const std::function<std::uint32_t(int b, int g, int r)>& grid)
{
    Bytes bytes;
    AppendText(bytes, name, 4);
    for (int b = 0; b < kGridPoints; ++b)
    {
        for (int g = 0; g < kGridPoints; ++g)
        {
            for (int r = 0; r < kGridPoints; ++r)
            {
                AppendBigEndian32(bytes, grid(b, g, r));
            }
        }
    }
    return bytes;
}

Bytes TrappingRecord(const std::string& name, const std::vector<std::uint32_t>& words)
{
    Bytes bytes;
    AppendText(bytes, name, 4);
    for (const std::uint32_t word : words)
    {
        AppendLittleEndian32(bytes, word);
    }
    return bytes;
}

Bytes EdgeEnhancementRecord(const std::string& name, std::uint32_t flags, const std::vector<std::uint32_t>& values,
                            const std::function<std::uint8_t(int level, int fileChannel)>& curve)
{
    Bytes bytes;
    AppendText(bytes, name, 4);
    AppendLittleEndian32(bytes, flags);
    for (const std::uint32_t value : values)
    {
        AppendLittleEndian32(bytes, value);
    }
    for (int level = 0; level < 256; ++level)
    {
        for (int fileChannel = 0; fileChannel < 4; ++fileChannel)
        {
            bytes.push_back(curve(level, fileChannel));
        }
    }
    AppendLittleEndian32(bytes, 0);
    return bytes;
}

DacsFileBuilder& DacsFileBuilder::HeaderText(const std::string& text)
{
    m_headerText = text;
    return *this;
}

DacsFileBuilder& DacsFileBuilder::AddBlock(Block block)
{
    m_blocks.push_back(std::move(block));
    return *this;
}

Bytes DacsFileBuilder::Build(Layout* pLayout) const
{
    Bytes bytes;
    AppendText(bytes, "HOST_DRV", 8);
    AppendText(bytes, m_headerText, 16);
    AppendText(bytes, "V001", 4);
    AppendBigEndian32(bytes, static_cast<std::uint32_t>(m_blocks.size()));
    const std::size_t directory = bytes.size();
    for (const Block& block : m_blocks)
    {
        AppendText(bytes, block.name, 24);
        AppendBigEndian32(bytes, 0);  // the position, filled in below
    }

    Layout layout;
    for (std::size_t blockNumber = 0; blockNumber < m_blocks.size(); ++blockNumber)
    {
        const Block& block = m_blocks[blockNumber];
        const std::size_t blockStart = bytes.size();
        layout.blockPositions.push_back(blockStart);
        PutBigEndian32(bytes, directory + blockNumber * 28 + 24, static_cast<std::uint32_t>(blockStart));

        AppendText(bytes, block.name, 24);
        AppendBigEndian32(bytes, 0);
        AppendBigEndian32(bytes, static_cast<std::uint32_t>(block.records.size()));
        const std::size_t offsets = bytes.size();
        for (std::size_t record = 0; record < block.records.size(); ++record)
        {
            AppendBigEndian32(bytes, 0);
        }
        AppendBigEndian32(bytes, static_cast<std::uint32_t>(block.index.size()));
        for (const std::uint16_t recordNumber : block.index)
        {
            AppendBigEndian16(bytes, recordNumber);
        }
        std::vector<std::size_t> recordPositions;
        for (std::size_t record = 0; record < block.records.size(); ++record)
        {
            recordPositions.push_back(bytes.size());
            PutBigEndian32(bytes, offsets + 4 * record, static_cast<std::uint32_t>(bytes.size() - blockStart));
            bytes.insert(bytes.end(), block.records[record].begin(), block.records[record].end());
        }
        layout.recordPositions.push_back(recordPositions);
    }
    if (pLayout != nullptr)
    {
        *pLayout = layout;
    }
    return bytes;
}

std::string AsString(const Bytes& bytes)
{
    return std::string(bytes.begin(), bytes.end());
}

}  // namespace test::dacs
