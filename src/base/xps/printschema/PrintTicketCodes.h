// The codes that the raster output filter puts into its page description for option ids of the feature
// accessors. An id outside a converter's table is a std::logic_error with its message (bare text, no log line).
#pragma once

namespace base::xps::printschema
{

// OrientationData option id: Landscape 1, Portrait 0, ReverseLandscape 2, ReversePortrait 3.
int PrintTicketOrientationCode(int optionId);
// InputBinData feed direction: LongEdgeFirst 0, ShortEdgeFirst 1.
int PrintTicketFeedDirectionCode(int feedDirection);
// DuplexData option id: OneSided 0, TwoSidedShortEdge 1, TwoSidedLongEdge 2.
int PrintTicketDuplexCode(int optionId);
// InputBinData option id to the tray code: Manual 0; AutoSelect, Cassette, Tractor, AutoSheetFeeder 1;
// Tray1 to Tray5 2 to 6.
int PrintTicketInputBinCode(int optionId);

}  // namespace base::xps::printschema
