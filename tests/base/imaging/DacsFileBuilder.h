#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

// Builds colour parameter files in memory: header, directory, then each block followed by its records.
namespace test::dacs
{

using Bytes = std::vector<std::uint8_t>;

void PutBigEndian32(Bytes& bytes, std::size_t position, std::uint32_t value);
void AppendBigEndian32(Bytes& bytes, std::uint32_t value);
void AppendBigEndian16(Bytes& bytes, std::uint16_t value);
void AppendLittleEndian32(Bytes& bytes, std::uint32_t value);
void AppendText(Bytes& bytes, const std::string& text, std::size_t size);  // NUL-padded or cut

// A DLUT record whose grid word (b, g, r) is grid(b, g, r).
Bytes DlutRecord(const std::string& name, const std::function<std::uint32_t(int b, int g, int r)>& grid);
// A trapping record of the words w1 to w6.
Bytes TrappingRecord(const std::string& name, const std::vector<std::uint32_t>& words);
// An edge-enhancement record: flag word, eight value words (channels 3, 0, 1, 2; two each), then curve byte
// (level, file channel) = curve(level, position of the channel in the file's order).
Bytes EdgeEnhancementRecord(const std::string& name, std::uint32_t flags, const std::vector<std::uint32_t>& values,
                            const std::function<std::uint8_t(int level, int fileChannel)>& curve);

struct Block
{
    std::string name;
    std::vector<Bytes> records;
    std::vector<std::uint16_t> index;  // record numbers
};

// Where the builder put things, so that a test can break them on purpose.
struct Layout
{
    std::vector<std::size_t> blockPositions;
    std::vector<std::vector<std::size_t>> recordPositions;  // absolute, per block
};

class DacsFileBuilder
{
public:
    DacsFileBuilder& HeaderText(const std::string& text);
    DacsFileBuilder& AddBlock(Block block);

    Bytes Build(Layout* pLayout = nullptr) const;

private:
    std::string m_headerText = "colour 1.0";
    std::vector<Block> m_blocks;
};

// The bytes as a stream's contents.
std::string AsString(const Bytes& bytes);

}  // namespace test::dacs
