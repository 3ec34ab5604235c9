#include "imaging/dacs/DacsDlb.h"

#include <cstring>

#include "exception/Check.h"
#include "imaging/dacs/DacsInput.h"

namespace base::imaging::dacs
{

std::istream& DacsDlb::Read(std::istream& stream)
{
    DacsInput input(stream);
    char magic[format::kMagicSize + 1] = {};
    input.ReadExactly(magic, format::kMagicSize);
    DacsInput::Require(std::strcmp(magic, format::kMagic) == 0);
    std::memcpy(m_magic, magic, sizeof m_magic);
    input.ReadExactly(m_headerText, format::kHeaderTextSize);
    input.ReadExactly(m_headerWord, format::kHeaderWordSize);
    const std::uint32_t blockCount = input.ReadBigEndian32();
    if (blockCount == 0)
    {
        return stream;
    }
    input.Claim(0, format::kHeaderSize + std::uint64_t{blockCount} * format::kDirectoryEntrySize,
                DacsInput::Kind::Header);

    for (std::uint32_t entry = 0; entry < blockCount; ++entry)
    {
        // The directory's name plays no part: a block is filed under the name at its own position.
        char directoryName[format::kDirectoryNameSize];
        input.ReadExactly(directoryName, sizeof directoryName);
        const std::uint32_t position = input.ReadBigEndian32();
        const std::uint64_t next = input.Tell();

        auto pBlock = std::static_pointer_cast<ParameterBlock>(input.Find(position, DacsInput::Kind::Block));
        if (pBlock == nullptr)
        {
            input.SeekTo(position, format::kBlockNameSize);
            pBlock = std::make_shared<ParameterBlock>();
            pBlock->ReadFrom(input);
            input.Keep(position, pBlock);
        }
        m_blocks.insert_or_assign(pBlock->GetName(), pBlock);
        input.SeekTo(next, 0);
    }
    return stream;
}

const IParameterBlock* DacsDlb::GetParameterBlock(const char* pName) const
{
    exception::RequireArgument(pName, "pName is null.");
    const auto block = m_blocks.find(pName);
    return block != m_blocks.end() ? block->second.get() : nullptr;
}

}  // namespace base::imaging::dacs
