/*
 * Supplies the print ticket keywords of the booklet, poster, crop line and output language
 * features, and the tile grid of each poster size. The keyword tables are filled by constructors
 * generated from one macro. PosterSizeData derives its grid from the option id whenever that id is
 * set or the properties are read, so the two stay in step for valid ids.
 */
#include "LayoutFeatures.h"

#include <array>
#include <initializer_list>

namespace base::xps::printschema
{
namespace
{

// The tile count is columns times rows, as in 9 = 3 x 3.
struct PosterGrid
{
    std::uint16_t tileCount;
    std::uint16_t columns;
    std::uint16_t rows;
};

// Indexed by PosterSizeSchema::eOption.
constexpr std::array<PosterGrid, 3> kPosterGrids = {{{4, 2, 2}, {9, 3, 3}, {16, 4, 4}}};

}  // namespace

// Each table's keywords in enumerator order, all of one namespace kind.
#define TESK_LAYOUT_KEYWORDS(Table, kind, ...)    \
    Table::Table()                                \
    {                                             \
        for (const wchar_t* name : {__VA_ARGS__}) \
        {                                         \
            AddQname(kind, name);                 \
        }                                         \
    }
// A keyword's place matters: OFF comes before ON, and LEFTTOP, option 0, before RIGHTBOTTOM,
// option 1. The poster sizes also index kPosterGrids, so a new size has to take the same place in
// both.
TESK_LAYOUT_KEYWORDS(BookletFeature, DefaultPrivateNamespace, L"JobBooklet")
TESK_LAYOUT_KEYWORDS(BookletOption, DefaultPrivateNamespace, L"OFF", L"ON")
TESK_LAYOUT_KEYWORDS(BookletBindDirectionFeature, DefaultPrivateNamespace, L"JobBookletBindDirection")
TESK_LAYOUT_KEYWORDS(BookletBindDirectionOption, DefaultPrivateNamespace, L"LEFTTOP", L"RIGHTBOTTOM")
TESK_LAYOUT_KEYWORDS(PosterFeature, DefaultPrivateNamespace, L"JobPoster")
TESK_LAYOUT_KEYWORDS(PosterOption, DefaultPrivateNamespace, L"OFF", L"ON")
TESK_LAYOUT_KEYWORDS(PosterSizeFeature, DefaultPrivateNamespace, L"JobPosterSize")
TESK_LAYOUT_KEYWORDS(PosterSizeOption, DefaultPrivateNamespace, L"_2X2", L"_3X3", L"_4X4")
TESK_LAYOUT_KEYWORDS(PrintCropLinesFeature, DefaultPrivateNamespace, L"JobPrintCropLines")
TESK_LAYOUT_KEYWORDS(PrintCropLinesOption, DefaultPrivateNamespace, L"OFF", L"ON")
// The page description language is the driver's own feature, under the prefix the driver INI names.
TESK_LAYOUT_KEYWORDS(OutputPDLTypeFeature, PrivateNamespace, L"JobOutputPDLType")
TESK_LAYOUT_KEYWORDS(OutputPDLTypeOption, PrivateNamespace, L"Tesk", L"Pclxl")
#undef TESK_LAYOUT_KEYWORDS

PosterSizeData::PosterSizeData(int featureId, int optionId) : FeatureAccessor(featureId, optionId)
{
    SetGridOf(optionId);
}

void PosterSizeData::SetOptionId(int optionId)
{
    FeatureAccessor::SetOptionId(optionId);
    SetGridOf(optionId);
}

// Nothing is read from the ticket, because the option alone fixes the grid.
void PosterSizeData::ReadProperties(PrintTicketHandler& /*handler*/, const Qname& /*feature*/)
{
    SetGridOf(GetOptionId());
}

void PosterSizeData::SetGridOf(int optionId)
{
    // An id outside the table leaves the grid as it was. Id 1, _3X3, selects 9 tiles in 3 columns
    // and 3 rows.
    if (optionId < 0 || static_cast<std::size_t>(optionId) >= kPosterGrids.size())
    {
        return;
    }
    const PosterGrid& grid = kPosterGrids[static_cast<std::size_t>(optionId)];
    m_tileCount = grid.tileCount;
    m_columns = grid.columns;
    m_rows = grid.rows;
}

}  // namespace base::xps::printschema
