#include "rasterfilter/TeskPaperCodeTable.h"

namespace teskrender::rasterfilter
{

const TeskPaperCodeTable& GetTeskPaperCodeTable()
{
    // Media-size ids are those of the print schema's media-size table.
    static constexpr TeskPaperCodeTable kTable = {{
        {0, 94},     // NorthAmericaLetter
        {1, 92},     // NorthAmericaLegal
        {2, 9},      // ISOA4
        {3, 89},     // NorthAmericaExecutive
        {4, 111},    // NorthAmericaTabloid
        {5, 6},      // ISOA3
        {6, 100},    // NorthAmericaNumber10Envelope
        {7, 98},     // NorthAmericaMonarchEnvelope
        {8, 41},     // ISOC5Envelope
        {9, 48},     // ISODLEnvelope
        {10, 57},    // JISB4
        {11, 59},    // JISB5
        {13, 172},   // PostCard
        {14, 174},   // WPostCard
        {15, 12},    // ISOA5
        {204, 108},  // NorthAmericaStatement
        {205, 115},  // OtherMetricFolio
        {211, 194},  // P16kaiGco
        {212, 192},  // P8kaiGco
        {224, 176},  // Yougata2
        {225, 178},  // Yougata3
        {226, 180},  // Yougata4
        {227, 188},  // Younaga3
        {228, 184},  // Nagagata3
        {229, 186},  // Nagagata4
        {231, 182},  // Yougata6
        {232, 190},  // Kakugata3
    }};
    return kTable;
}

int FindTeskPaperCode(const TeskPaperCodeTable& table, std::uint32_t mediaSizeId)
{
    for (const TeskPaperCode& entry : table)
    {
        if (entry.mediaSizeId == mediaSizeId)
        {
            return entry.paperCode;
        }
    }
    return kNoTeskPaperCode;
}

}  // namespace teskrender::rasterfilter
