#include "xps/printschema/PrintTicketCodes.h"

#include <cstddef>
#include <iterator>
#include <stdexcept>

#include "xps/printschema/DuplexData.h"
#include "xps/printschema/InputBinData.h"
#include "xps/printschema/OrientationData.h"

namespace base::xps::printschema
{
namespace
{

// The code of each option id; an id past the table is refused with the converter's message.
template <std::size_t count>
int CodeOf(const int (&codes)[count], int optionId, const char* refusal)
{
    if (optionId < 0 || static_cast<std::size_t>(optionId) >= count)
    {
        throw std::logic_error(refusal);
    }
    return codes[optionId];
}

// Indexed by OrientationSchema::eOption.
constexpr int kOrientationCodes[] = {
    1,  // Landscape
    0,  // Portrait
    2,  // ReverseLandscape
    3,  // ReversePortrait
};

// Indexed by InputBinSchema::eFeedDirection.
constexpr int kFeedDirectionCodes[] = {
    0,  // LongEdgeFirst
    1,  // ShortEdgeFirst
};

// Indexed by DuplexSchema::eOption.
constexpr int kDuplexCodes[] = {
    0,  // OneSided
    1,  // TwoSidedShortEdge
    2,  // TwoSidedLongEdge
};

// Indexed by InputBinSchema::eOption: the printer's tray numbers, 0 the manual feed, 1 its own choice.
constexpr int kInputBinCodes[] = {
    1,  // AutoSelect
    0,  // Manual
    1,  // Cassette
    1,  // Tractor
    1,  // AutoSheetFeeder
    2,  // Tray1
    3,  // Tray2
    4,  // Tray3
    5,  // Tray4
    6,  // Tray5
};

static_assert(std::size(kOrientationCodes) == OrientationSchema::ReversePortrait + 1);
static_assert(std::size(kFeedDirectionCodes) == InputBinSchema::ShortEdgeFirst + 1);
static_assert(std::size(kDuplexCodes) == DuplexSchema::TwoSidedLongEdge + 1);
static_assert(std::size(kInputBinCodes) == InputBinSchema::Tray5 + 1);

}  // namespace

int PrintTicketOrientationCode(int optionId)
{
    return CodeOf(kOrientationCodes, optionId, "Unexpected Page Orientation was specified.");
}

int PrintTicketFeedDirectionCode(int feedDirection)
{
    return CodeOf(kFeedDirectionCodes, feedDirection, "Unexpected Feed Direction was specified.");
}

int PrintTicketDuplexCode(int optionId)
{
    return CodeOf(kDuplexCodes, optionId, "Unexpected duplex mode was specified.");
}

int PrintTicketInputBinCode(int optionId)
{
    return CodeOf(kInputBinCodes, optionId, "Unexpected input bin was specified.");
}

}  // namespace base::xps::printschema
