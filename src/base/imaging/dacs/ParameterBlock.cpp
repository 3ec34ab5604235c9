/*
 * Reads one block and the records it points to, choosing the record class by the prefix of the
 * block's name. ReadFrom first takes the offset and index tables, then visits each offset, reusing
 * a record that the DacsInput already holds and reading it otherwise. Records are shared between
 * blocks that way, while GetParameter goes from index entry to record number to record.
 */
#include "imaging/dacs/ParameterBlock.h"

#include <cstring>
#include <stdexcept>
#include <string_view>

#include "imaging/dacs/DlutParameter.h"
#include "imaging/dacs/EEParameter.h"
#include "imaging/dacs/TrappingParameter.h"

namespace base::imaging::dacs
{

namespace
{

// Ties a name prefix to the span kind, the byte size to claim and the function that builds the
// record.
struct RecordType
{
    const char* pPrefix;
    DacsInput::Kind kind;
    std::size_t size;
    std::shared_ptr<IParameter> (*read)(DacsInput& input);
};

template <typename Record>
std::shared_ptr<IParameter> ReadRecord(DacsInput& input)
{
    auto pRecord = std::make_shared<Record>();
    pRecord->ReadFrom(input);
    return pRecord;
}

// Tested in this order.
const RecordType kRecordTypes[] = {
    {format::kDlutPrefix, DacsInput::Kind::DlutRecord, format::kDlutRecordSize, ReadRecord<DlutParameter>},
    {format::kTrappingPrefix, DacsInput::Kind::TrappingRecord, format::kTrappingRecordSize,
     ReadRecord<TrappingParameter>},
    {format::kEdgeEnhancementPrefix, DacsInput::Kind::EdgeEnhancementRecord, format::kEdgeEnhancementRecordSize,
     ReadRecord<EEParameter>},
};

const RecordType* FindRecordType(const char* pName)
{
    for (const RecordType& type : kRecordTypes)
    {
        // The view ends at the first NUL, so the name passed in must be terminated; m_name has a
        // spare zero byte for that.
        if (std::string_view(pName).starts_with(type.pPrefix))
        {
            return &type;
        }
    }
    return nullptr;
}

constexpr std::uint64_t kRecordPositionLimit = 0x80000000;  // record positions are signed 32-bit

}  // namespace

std::istream& ParameterBlock::Read(std::istream& stream)
{
    DacsInput input(stream);
    ReadFrom(input);
    return stream;
}

void ParameterBlock::ReadFrom(DacsInput& input)
{
    // Emptying both tables first means that a refused read leaves a block without parameters, not
    // a mix of old and new.
    m_index.clear();
    m_records.clear();

    const std::uint64_t blockStart = input.Tell();
    std::memset(m_name, 0, sizeof m_name);
    input.ReadExactly(m_name, format::kBlockNameSize);
    const RecordType* pType = FindRecordType(m_name);
    if (pType == nullptr)
    {
        // For an unknown prefix nothing after the name is read or claimed, and the stream stays
        // just behind the name.
        input.Claim(blockStart, format::kBlockNameSize, DacsInput::Kind::Block);
        return;
    }

    std::uint8_t unused[sizeof(std::uint32_t)];
    input.ReadExactly(unused, sizeof unused);
    const std::uint32_t recordCount = input.ReadBigEndian32();
    // The offsets and the index count must be in the file before anything is made for them.
    input.RequireInside(input.Tell(), std::uint64_t{recordCount} * format::kRecordOffsetSize + sizeof(std::uint32_t));
    std::vector<std::uint32_t> offsets(recordCount);
    for (std::uint32_t& offset : offsets)
    {
        offset = input.ReadBigEndian32();
    }
    const std::uint32_t indexCount = input.ReadBigEndian32();
    std::vector<std::uint16_t> index;
    // Without records no record number could be valid, so the index count is ignored and the index
    // stays empty.
    if (recordCount > 0)
    {
        input.RequireInside(input.Tell(), std::uint64_t{indexCount} * format::kRecordNumberSize);
        index.resize(indexCount);
        for (std::uint16_t& recordNumber : index)
        {
            recordNumber = input.ReadBigEndian16();
            // GetParameter relies on this check when it uses the number as a subscript without
            // testing it again.
            DacsInput::Require(recordNumber < recordCount);
        }
    }
    const std::uint64_t blockEnd = input.Tell();
    // Claimed before the records are read, so a record offset that points into this block's own
    // tables is refused.
    input.Claim(blockStart, blockEnd - blockStart, DacsInput::Kind::Block);

    std::vector<std::shared_ptr<IParameter>> records;
    records.reserve(recordCount);
    for (const std::uint32_t offset : offsets)
    {
        // Positions are signed 32-bit: an offset may wrap round to a record before its block.
        const std::uint64_t position = static_cast<std::uint32_t>(blockStart + offset);
        // A block at 0x1000 with offset 0xFFFFF800 gives position 0x800, which passes.
        DacsInput::Require(position < kRecordPositionLimit);
        auto pRecord = std::static_pointer_cast<IParameter>(input.Find(position, pType->kind));
        if (pRecord == nullptr)
        {
            input.Claim(position, pType->size, pType->kind);
            input.SeekTo(position, pType->size);
            pRecord = pType->read(input);
            // Stored from an IParameter pointer and cast back to exactly that type above. The
            // record classes have several bases, so casting the void pointer straight to one of
            // them could give a wrong address.
            input.Keep(position, pRecord);
        }
        records.push_back(std::move(pRecord));
    }
    // Reading records moved the stream; this puts it back just behind the index table.
    input.SeekTo(blockEnd, 0);

    m_records = std::move(records);
    m_index = std::move(index);
}

const IParameter* ParameterBlock::GetParameter(std::uint16_t index) const
{
    if (index >= m_index.size())
    {
        throw std::out_of_range("invalid index is specified.");
    }
    return m_records[m_index[index]].get();
}

}  // namespace base::imaging::dacs
