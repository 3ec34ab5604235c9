#pragma once

#include <cstdint>

#include "xps/printschema/DuplexData.h"
#include "xps/printschema/FeedOrientationData.h"
#include "xps/printschema/InputBinData.h"
#include "xps/printschema/MediaSizeData.h"
#include "xps/printschema/OrientationData.h"

namespace sheetcompose
{

// What a duplex job needs to know of the last two pages passed on in normal mode: whether the next page must
// start a new sheet (a blank back side first), and whether a back side must be turned round.
class PageSequenceState
{
public:
    // The current facts become the previous ones (after the first update), and these become the current ones.
    // A landscape page counts with its media's width and height exchanged.
    void Update(std::int32_t documentIndex, std::int32_t pageIndex,
                const base::xps::printschema::InputBinData& inputBin, const base::xps::printschema::DuplexData& duplex,
                const base::xps::printschema::FeedOrientationData& feedOrientation,
                const base::xps::printschema::MediaSizeData& mediaSize,
                const base::xps::printschema::OrientationData& orientation);

    // A duplex page on a back side (odd index) whose tray, media or orientation differ from the page before it,
    // or which opens a new document of a job duplexed document by document, cannot share that page's sheet.
    bool NeedsBlankPage() const;

    // 180 degrees for a back side that the printer would otherwise print upside down: one bound at the short
    // edge whose media the tray feeds short edge first, or one bound at the long edge whose media it does not;
    // else 0. An unknown duplex option is a std::logic_error "unknown duplex option was specified.".
    float GetBackSideAngle() const;

    int GetUpdateCount() const { return m_updateCount; }

private:
    struct Facts
    {
        std::int32_t documentIndex = 0;
        std::int32_t pageIndex = 0;
        int inputBinOption = -1;
        int duplexOption = -1;
        base::xps::printschema::Scope duplexScope = base::xps::printschema::Scope::None;
        base::xps::printschema::FeedOrientationData feedOrientation;
        int mediaSizeOption = -1;
        std::int32_t mediaWidth = 0;   // micrometres, as the page lies
        std::int32_t mediaHeight = 0;  // micrometres, as the page lies
    };

    Facts m_current;
    Facts m_previous;
    int m_updateCount = 0;
};

}  // namespace sheetcompose
