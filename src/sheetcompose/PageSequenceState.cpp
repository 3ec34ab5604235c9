/*
 * Keeps the facts of the last two updates and judges from them whether the current page needs a
 * blank before it and whether it must be turned. Update has to run before either question is
 * asked. When a blank is sent, the caller updates again with the raised page index, so the same
 * page is then judged as a front side.
 */
#include "PageSequenceState.h"

#include <stdexcept>
#include <utility>

#include "xps/sheet/ImageableArea.h"

namespace sheetcompose
{

namespace ps = base::xps::printschema;

namespace
{

constexpr float kHalfTurn = 180.0f;

bool IsOdd(std::int32_t index)
{
    return index % 2 != 0;
}

}  // namespace

void PageSequenceState::Update(std::int32_t documentIndex, std::int32_t pageIndex, const ps::InputBinData& inputBin,
                               const ps::DuplexData& duplex, const ps::FeedOrientationData& feedOrientation,
                               const ps::MediaSizeData& mediaSize, const ps::OrientationData& orientation)
{
    // The first update has no page before it; the previous facts keep their defaults, which
    // NeedsBlankPage does not compare until a second update.
    if (m_updateCount != 0)
    {
        m_previous = m_current;
    }
    const ps::MediaSize media = mediaSize.GetMediaSize();
    m_current.documentIndex = documentIndex;
    m_current.pageIndex = pageIndex;
    m_current.inputBinOption = inputBin.GetOptionId();
    m_current.duplexOption = duplex.GetOptionId();
    m_current.duplexScope = duplex.GetScope();
    m_current.feedOrientation = feedOrientation;
    m_current.mediaSizeOption = mediaSize.TryGetOptionId();
    m_current.mediaWidth = media.width;
    m_current.mediaHeight = media.height;
    // Media of 210000 by 297000 counts as 297000 by 210000 here, so a portrait page after a
    // landscape one differs even on the same media.
    if (base::xps::sheet::IsLandscape(orientation))
    {
        std::swap(m_current.mediaWidth, m_current.mediaHeight);
    }
    ++m_updateCount;
}

bool PageSequenceState::NeedsBlankPage() const
{
    // Indexes count from 0, so odd ones are back sides.
    if (!IsOdd(m_current.pageIndex) || m_updateCount < 2 || m_current.duplexOption == ps::DuplexSchema::OneSided)
    {
        return false;
    }
    if (m_current.inputBinOption != m_previous.inputBinOption || m_current.mediaWidth != m_previous.mediaWidth ||
        m_current.mediaHeight != m_previous.mediaHeight)
    {
        return true;
    }
    // With duplex set at any other scope, a new document may start on the back of the last one's
    // sheet.
    return m_current.documentIndex != m_previous.documentIndex && m_current.duplexScope == ps::Scope::Document;
}

float PageSequenceState::GetBackSideAngle() const
{
    const int duplex = m_current.duplexOption;
    // Checked before the page index, so an unknown option throws on front sides too.
    if (duplex != ps::DuplexSchema::OneSided && duplex != ps::DuplexSchema::TwoSidedShortEdge &&
        duplex != ps::DuplexSchema::TwoSidedLongEdge)
    {
        throw std::logic_error("unknown duplex option was specified.");
    }
    const bool listed = m_current.feedOrientation.IsListed(m_current.mediaSizeOption, m_current.inputBinOption);
    if (duplex == ps::DuplexSchema::OneSided || !IsOdd(m_current.pageIndex))
    {
        return 0.0f;
    }
    // At index 3 with long-edge binding, listed media gives 0 and unlisted media 180; short-edge
    // binding reverses this.
    const bool turned = duplex == ps::DuplexSchema::TwoSidedShortEdge ? listed : !listed;
    return turned ? kHalfTurn : 0.0f;
}

}  // namespace sheetcompose
