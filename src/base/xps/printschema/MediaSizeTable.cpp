#include "xps/printschema/MediaSizeTable.h"

#include <cwchar>
#include <iterator>
#include <stdexcept>

namespace base::xps::printschema
{
namespace
{

constexpr wchar_t kQualifier[] = L"MediaSizeSchema::";
constexpr std::size_t kQualifierLength = std::size(kQualifier) - 1;
constexpr int kUnknownId = MediaSizeSchema::OptionUnknown;

// The difference a - b as the 32-bit subtraction gives it, taken as signed, so that the row -1 (all bits set)
// lies just below 0.
std::int32_t Difference32(std::int32_t a, std::int32_t b)
{
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(a) - static_cast<std::uint32_t>(b));
}

bool IsNear(const MediaSize& row, std::int32_t width, std::int32_t height)
{
    const std::int32_t widthDifference = Difference32(row.width, width);
    const std::int32_t heightDifference = Difference32(row.height, height);
    return widthDifference >= -kMediaSizeTolerance && widthDifference <= kMediaSizeTolerance &&
           heightDifference >= -kMediaSizeTolerance && heightDifference <= kMediaSizeTolerance;
}

}  // namespace

MediaSizeTable::MediaSizeTable()
{
#define TESK_MEDIA_SIZE_ADD(keyword, id, width, height) Add(L"MediaSizeSchema::" #keyword, id, width, height);
    TESK_MEDIA_SIZE_ROWS(TESK_MEDIA_SIZE_ADD)
#undef TESK_MEDIA_SIZE_ADD
}

void MediaSizeTable::Add(const wchar_t* qualifiedName, int id, std::int32_t width, std::int32_t height)
{
    if (!qualifiedName || !std::wcsstr(qualifiedName, kQualifier))
    {
        throw std::logic_error("Encounterd unexpect state.");
    }
    // The keyword is what follows as many leading characters as the qualifier has.
    const std::size_t length = std::wcslen(qualifiedName);
    const wchar_t* keyword = qualifiedName + (length < kQualifierLength ? length : kQualifierLength);
    m_rows.insert_or_assign(id, MediaSize{Qname{KeywordsNamespace, keyword}, id, width, height});
}

const MediaSize& MediaSizeTable::Find(int id) const
{
    const auto row = m_rows.find(id);
    return row != m_rows.end() ? row->second : m_rows.at(kUnknownId);
}

const MediaSize& MediaSizeTable::FindBySize(std::int32_t width, std::int32_t height) const
{
    // An exact fixed size wins over a near one: NorthAmerica5x7 lies within the tolerance of the lower id
    // Japan2LPhoto, and a near answer would change the media of every 5x7 job. The rows -1, 0 and 1 hold
    // placeholder sizes and take part only in the near search.
    const MediaSize* nearest = nullptr;
    for (const auto& [id, row] : m_rows)
    {
        if (IsFixedMediaSizeId(id) && row.width == width && row.height == height)
        {
            return row;
        }
        if (!nearest && IsNear(row, width, height))
        {
            nearest = &row;
        }
    }
    return nearest ? *nearest : Find(kUnknownId);
}

}  // namespace base::xps::printschema
