// What the rasterisation stage reads from a page's ticket parameters, gathered once per page. The geometry and the
// page facts are computed from these values alone, so that they can be checked without a ticket.
#pragma once

#include <cstdint>

namespace teskrender
{

class PrintTicketParams;

struct MicrometreRect
{
    std::int32_t left = 0;
    std::int32_t top = 0;
    std::int32_t right = 0;
    std::int32_t bottom = 0;
};

struct PageSettings
{
    std::int32_t resolutionX = 600;     // dots per inch
    std::int32_t resolutionY = 600;     // dots per inch
    std::int32_t mediaWidth = 210000;   // micrometres
    std::int32_t mediaHeight = 297000;  // micrometres
    std::int32_t mediaSizeId = 9;       // media-size table id (ISOA4)
    std::int32_t scalingId = 5;         // PageScaling option id
    std::int32_t offsetWidth = 0;       // micrometres
    std::int32_t offsetHeight = 0;      // micrometres
    std::int32_t scaleWidth = 0;        // percent
    std::int32_t scaleHeight = 0;       // percent
    MicrometreRect imageableArea;       // the media's imageable rectangle
    bool feedListed = false;            // the tray's feed-orientation list names the media
    std::int32_t duplexId = 0;          // Duplex option id
    std::int32_t orientationId = 1;     // PageOrientation option id
};

// PageScaling option ids that choose the set-up.
struct ScalingId
{
    static constexpr std::int32_t Custom = 0;
    static constexpr std::int32_t CustomSquare = 1;
    static constexpr std::int32_t FitBleedToImageable = 2;
    static constexpr std::int32_t FitContentToImageable = 3;
    static constexpr std::int32_t FitMediaToImageable = 4;
    static constexpr std::int32_t FitMediaToMedia = 5;
};

// Reads the values from the ticket parameters; the print-schema errors of a value that is not set pass out.
PageSettings ReadPageSettings(const PrintTicketParams& params);

}  // namespace teskrender
