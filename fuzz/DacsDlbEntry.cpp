// The colour parameter file reader, and then every value of every block the file's directory names, read back
// as the colour stage and a trapping or edge-enhancement user would.

#include <cstring>
#include <set>
#include <sstream>
#include <stdexcept>
#include <string>

#include "FuzzEntries.h"
#include "FuzzInput.h"
#include "imaging/IDlutParameter.h"
#include "imaging/dacs/DacsDlb.h"
#include "imaging/dacs/DacsFormat.h"
#include "imaging/dacs/IEEParameter.h"
#include "imaging/dacs/ITrappingParameter.h"

namespace fuzz
{
namespace
{

using namespace base::imaging;
using namespace base::imaging::dacs;

constexpr std::uint8_t kChannels = 4;
constexpr unsigned kCurveLevels = 256;
// Byte offset of the block count: past the magic, the header text and one header word.
constexpr std::size_t kBlockCountAt = format::kMagicSize + format::kHeaderTextSize + format::kHeaderWordSize;

// Bytes 00 00 01 02 give 258. There is no bounds check here, so the caller must have made sure
// that position + 4 is within the string.
std::uint32_t BigEndian32At(const std::string& bytes, std::size_t position)
{
    constexpr std::size_t kWordBytes = 4;
    std::uint32_t value = 0;
    for (std::size_t i = 0; i < kWordBytes; ++i)
    {
        // The cast comes first because char may be signed: 0xFF would otherwise widen to
        // 0xFFFFFFFF and spoil the higher bytes.
        value = value << 8 | static_cast<std::uint8_t>(bytes[position + i]);
    }
    return value;
}

// The names stored at the blocks that the directory points to, as far as the file holds them; found here
// apart from the reader, so that what it filed can be checked.
std::set<std::string> DirectoryBlockNames(const std::string& file)
{
    std::set<std::string> names;
    if (file.size() < format::kHeaderSize)
    {
        return names;
    }
    const std::uint32_t blockCount = BigEndian32At(file, kBlockCountAt);
    // The count comes from the file and may be as high as 4294967295. A 64-bit entry keeps the
    // product from wrapping, and the first entry that does not fit wholly in the file ends the
    // loop.
    for (std::uint64_t entry = 0; entry < blockCount; ++entry)
    {
        const std::uint64_t at = format::kHeaderSize + entry * format::kDirectoryEntrySize;
        if (at + format::kDirectoryEntrySize > file.size())
        {
            break;
        }
        const std::uint32_t position = BigEndian32At(file, at + format::kDirectoryNameSize);
        // Summed in 64 bits, as a position near 4 GiB could wrap in 32. A block whose name runs
        // past the file's end is left out, so nothing is demanded of the reader for it.
        if (std::uint64_t{position} + format::kBlockNameSize <= file.size())
        {
            const std::string field = file.substr(position, format::kBlockNameSize);
            // Cuts at the first NUL; for a field without one, find gives npos and the whole field
            // is kept.
            names.insert(field.substr(0, field.find('\0')));
        }
    }
    return names;
}

// Adds up every value of a record, so that each is read.
unsigned ReadRecord(const IParameter& record)
{
    // strlen walks the name to its end. The sum may wrap, which is defined for unsigned, and its
    // value is never tested.
    unsigned sum = static_cast<unsigned>(std::strlen(record.GetName()));
    if (const auto* pDlut = dynamic_cast<const IDlutParameter*>(&record))
    {
        const DlutTable* pTable = pDlut->GetTable();
        FuzzCheck(pTable != nullptr, "a lookup-table record has its table");
        for (const auto& curve : pTable->curves)
        {
            for (std::size_t v = 0; v < DlutTable::kCurveLength; ++v)
            {
                FuzzCheck(curve[v] == v, "input curves are the identity");
            }
        }
        for (const std::uint32_t word : pTable->grid)
        {
            sum += word;
        }
    }
    // Not an else branch: a record that offers several of these interfaces is read through each.
    if (const auto* pTrapping = dynamic_cast<const ITrappingParameter*>(&record))
    {
        const std::uint16_t trapSize = pTrapping->GetSize();
        FuzzCheck(trapSize == 3 || trapSize == 5, "a trapping size is 3 or 5");
        sum += trapSize + pTrapping->IsEnabled() + pTrapping->GetValueA0() + pTrapping->GetValueA3() +
               pTrapping->GetValueB() + pTrapping->GetValueC() + pTrapping->GetValueD0() + pTrapping->GetValueD3() +
               pTrapping->GetValueE0() + pTrapping->GetValueE2();
    }
    if (const auto* pEe = dynamic_cast<const IEEParameter*>(&record))
    {
        sum += pEe->GetFlagA() + pEe->GetFlagB() + pEe->GetFlagC();
        for (std::uint8_t channel = 0; channel < kChannels; ++channel)
        {
            sum += pEe->GetValueA(channel) + pEe->GetValueB(channel) + pEe->GetValueC(channel) +
                   pEe->GetValueD(channel) + pEe->GetValueE(channel);
            // The level is wider than the byte it is passed as, because an 8-bit counter would
            // never reach 256.
            for (unsigned level = 0; level < kCurveLevels; ++level)
            {
                sum += pEe->GetCurve(channel, static_cast<std::uint8_t>(level));
            }
        }
    }
    return sum;
}

void ReadBlock(const IParameterBlock& block)
{
    const std::uint64_t count = block.GetParameterCount();
    unsigned sum = 0;
    // Indices are 16-bit in the interface, so the loop stops after 65535 even for a larger count;
    // the 64-bit counter can pass that value and end.
    for (std::uint64_t index = 0; index < count && index <= UINT16_MAX; ++index)
    {
        const IParameter* pRecord = block.GetParameter(static_cast<std::uint16_t>(index));
        FuzzCheck(pRecord != nullptr, "every index below the count names a record");
        sum += ReadRecord(*pRecord);
    }
    // A count of 3 is tried with index 3. A count of 65536 is skipped, as the cast would turn it
    // into 0, which names a record.
    if (count <= UINT16_MAX)
    {
        bool refused = false;
        try
        {
            block.GetParameter(static_cast<std::uint16_t>(count));
        }
        catch (const std::out_of_range&)
        {
            refused = true;
        }
        FuzzCheck(refused, "the index past the last is refused");
    }
    // Keeps the reads from being optimised away.
    volatile unsigned sink = sum;
    (void)sink;
}

}  // namespace

Outcome DacsDlbRead(const std::uint8_t* data, std::size_t size)
{
    // One copy serves both the reader and DirectoryBlockNames, so they judge the same bytes.
    const std::string file(reinterpret_cast<const char*>(data), size);
    std::istringstream stream(file, std::ios::binary);
    DacsDlb reader;
    Outcome outcome = Outcome::Accepted;
    try
    {
        reader.Read(stream);
    }
    catch (const std::runtime_error& error)
    {
        // A runtime error with another message aborts here; exceptions of unrelated types are not
        // caught and leave the entry.
        FuzzCheck(std::string(error.what()).ends_with(") : invalid dacs file format.\n"),
                  "a refused file is refused as a format error");
        outcome = Outcome::Refused;
    }
    // Runs after a refusal too: blocks the reader kept until then are read in full, and a missing
    // one is accepted in that case.
    for (const std::string& name : DirectoryBlockNames(file))
    {
        const IParameterBlock* pBlock = reader.GetParameterBlock(name.c_str());
        FuzzCheck(pBlock != nullptr || outcome == Outcome::Refused, "an accepted file has every block it names");
        if (pBlock != nullptr)
        {
            ReadBlock(*pBlock);
        }
    }
    return outcome;
}

}  // namespace fuzz
