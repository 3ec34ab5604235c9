// The media-size table: every media size that the filters know, by table id, ids -1 to 195 in ascending order.
// Its one process-wide object is ProcessTable<MediaSizeTable>(); the table ids double as the option ids of
// "PageMediaSize" (MediaSizeData.h).
#pragma once

#include <cstdint>
#include <map>

#include "xps/printschema/MediaSize.h"
#include "xps/printschema/MediaSizeRows.h"
#include "xps/printschema/ProcessTable.h"

namespace base::xps::printschema
{

struct MediaSizeSchema
{
    enum eFeature
    {
        PageMediaSize,
    };

    enum eOption
    {
#define TESK_MEDIA_SIZE_ENUMERATOR(keyword, id, width, height) keyword = (id),
        TESK_MEDIA_SIZE_ROWS(TESK_MEDIA_SIZE_ENUMERATOR)
#undef TESK_MEDIA_SIZE_ENUMERATOR
    };
};

// Ids 2 to 195 name fixed sizes; -1, 0 (CustomMediaSize) and 1 (PSCustomMediaSize) do not.
constexpr bool IsFixedMediaSizeId(int id)
{
    return id >= MediaSizeSchema::ISOA0 && id <= MediaSizeSchema::P16kaiGcoRotated;
}

// Two sizes within this many micrometres in both directions are taken for the same media.
constexpr std::int32_t kMediaSizeTolerance = 500;

class MediaSizeTable
{
public:
    // Every row of MediaSizeRows.h, in id order from -1.
    MediaSizeTable();

    // Stores {keyword, id, width, height} under the id, replacing any row there. The name is the qualified
    // enumerator name ("MediaSizeSchema::ISOA4"); the keyword is what follows "MediaSizeSchema::". A name without
    // it is a std::logic_error "Encounterd unexpect state." (bare text, no log line).
    void Add(const wchar_t* qualifiedName, int id, std::int32_t width, std::int32_t height);

    // The row of the id, or the row -1 for an id without one.
    const MediaSize& Find(int id) const;

    // The fixed row of exactly that size (the lowest id among rows of one size); else the first row in id order,
    // from -1, whose width and height both lie within kMediaSizeTolerance of the size; else the row -1.
    const MediaSize& FindBySize(std::int32_t width, std::int32_t height) const;

private:
    std::map<int, MediaSize> m_rows;
};

}  // namespace base::xps::printschema
