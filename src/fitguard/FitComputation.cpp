/*
 * Picks the media for pages outside the printable range and computes the transform that fits one
 * imageable area into another. The media search goes through the ticket levels, then a locale
 * default, then the range's minimum, and stops at the first size that fits. The transform takes
 * its scale from the area extents first, because the offsets are expressed in terms of that scale.
 */
#include "FitComputation.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include <winnls.h>

#include "exception/Check.h"
#include "xps/printschema/ImageableAreaHandler.h"
#include "xps/printschema/MediaSizeData.h"
#include "xps/printschema/PrintTicketManager.h"
#include "xps/printschema/Scope.h"

namespace fitguard
{
namespace ps = base::xps::printschema;

namespace
{

// The value that LOCALE_IMEASURE has for the U.S. system; metric is "0".
constexpr wchar_t kUnitedStatesMeasure[] = L"1";

// Rounds half away from zero, as the ticket's integer offsets are rounded.
std::int32_t RoundAway(double value)
{
    // The cast cuts toward zero, so the half is added away from zero first: 2.5 becomes 3 and -2.5
    // becomes -3. The value must fit in 32 bits.
    return static_cast<std::int32_t>(value > 0 ? value + 0.5 : value - 0.5);
}

}  // namespace

bool IsMetricLocale()
{
    // With a buffer size of 0 the call returns the length needed, terminating null included.
    const int length = GetLocaleInfoW(LOCALE_USER_DEFAULT, LOCALE_IMEASURE, nullptr, 0);
    if (length <= 0)
    {
        return true;
    }
    std::vector<wchar_t> buffer(static_cast<std::size_t>(length));
    if (GetLocaleInfoW(LOCALE_USER_DEFAULT, LOCALE_IMEASURE, buffer.data(), length) <= 0)
    {
        return true;
    }
    return std::wstring(buffer.data()) != kUnitedStatesMeasure;
}

ps::MediaSize FindPrintableMediaSize(ps::PrintTicketManager& manager, const ps::PrintableMediaSizeData& range)
{
    ps::MediaSizeData media(0, ps::MediaSizeSchema::ISOA4, 210000, 297000);
    for (const ps::Scope scope : {ps::Scope::Document, ps::Scope::Job})
    {
        IXMLDOMDocument2* pTicket = nullptr;
        if (FAILED(manager.GetTicket(static_cast<int>(ps::ToEPrintTicketScope(scope)), &pTicket)) || !pTicket)
        {
            continue;
        }
        media.Read(pTicket);
        ps::MediaSize record = media.GetMediaSize();
        // A document size outside the range does not end the search; the job's ticket is tried
        // next.
        if (range.Contains(record.width, record.height))
        {
            return record;
        }
    }
    const ps::MediaSize& fallback = ps::ProcessTable<ps::MediaSizeTable>().Find(
        IsMetricLocale() ? ps::MediaSizeSchema::ISOA4 : ps::MediaSizeSchema::NorthAmericaLetter);
    if (range.Contains(fallback.width, fallback.height))
    {
        return fallback;
    }
    media.SetMediaSize(range.GetMinWidth(), range.GetMinHeight());
    return media.GetMediaSize();
}

float SmallerRatio(std::int32_t toWidth, std::int32_t fromWidth, std::int32_t toHeight, std::int32_t fromHeight)
{
    // The smaller ratio keeps both directions inside the target: 100000 from 200000 wide and
    // 240000 from 300000 high give 0.5 and 0.8, so 0.5 is used.
    const float scale = std::min(static_cast<float>(toWidth) / static_cast<float>(fromWidth),
                                 static_cast<float>(toHeight) / static_cast<float>(fromHeight));
    if (!std::isfinite(scale) || scale <= 0)
    {
        base::exception::Fail<std::runtime_error>(
            "the page cannot be fitted: an imageable area is empty, so the scale would be zero or not finite.");
    }
    return scale;
}

FitTransform ComputeFitTransform(ps::PrintTicketManager& manager, const ps::MediaSize& a, const ps::MediaSize& b)
{
    const ps::ImageableAreaHandler handler(&manager);
    ps::ImageableAreaInfo areaA;
    ps::ImageableAreaInfo areaB;
    handler.GetImageableArea(a, areaA);
    handler.GetImageableArea(b, areaB);
    const float scale = SmallerRatio(areaB.right - areaB.left, areaA.right - areaA.left, areaB.bottom - areaB.top,
                                     areaA.bottom - areaA.top);
    // The offsets apply before scaling, hence the division by scale. With a.left 5000, b.left
    // 10000 and scale 0.5, (10000 - 2500) / 0.5 is 15000, stored as -15000. The sign is reversed:
    // subtracting the offset from 5000 gives 20000, which scales to 10000, b's left edge.
    return FitTransform{
        -RoundAway((areaB.left - areaA.left * scale) / scale),
        -RoundAway((areaB.top - areaA.top * scale) / scale),
        scale,
    };
}

}  // namespace fitguard
