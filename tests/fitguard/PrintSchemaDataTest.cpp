// The output-paper table and accessor, the printable range and the quarter turn of an orientation.
#include <stdexcept>

#include <gtest/gtest.h>

#include "OrientationTurn.h"
#include "OutputPaperData.h"
#include "PrintableMediaSizeData.h"
#include "TicketFixture.h"
#include "xps/printschema/ProcessTable.h"

namespace
{

namespace ps = base::xps::printschema;

// Pins how papers, printable ranges and orientations move between option ids, sizes and print
// ticket XML. Papers() gives the lookup tests a const reference to the table from ProcessTable,
// while the other tests build a data object of their own and, where XML matters, load a small
// ticket into it with Read before they check the getters or call Write. Sizes are in thousandths
// of a millimetre, so ISOA4 is 210000 by 297000.
const ps::OutputPaperTable& Papers()
{
    return ps::ProcessTable<ps::OutputPaperTable>();
}

TEST(OutputPaperTable, FindsAPaperBySizePreferringAnExactOne)
{
    // Width and height are matched in that order: 297000 by 210000 is the rotated A4. A near miss
    // still finds its paper, as 210300 by 297400 is 300 and 400 off ISOA4, but 1000 off in width
    // alone is too far. A failed search returns an entry with id -1 instead of throwing.
    const struct
    {
        std::int32_t width;
        std::int32_t height;
        int id;
        const wchar_t* keyword;
    } kSearches[] = {
        {297000, 210000, 10, L"ISOA4Rotated"},
        {120000, 235000, 66, L"JapanChou3Envelope"},  // the first of the papers of that size
        {210300, 297400, 9, L"ISOA4"},
        {211000, 297000, -1, L"OptionUnknown"},
        {0, 0, -1, L"OptionUnknown"},  // the placeholder size of -1 by -1 lies within reach
    };
    for (const auto& search : kSearches)
    {
        const ps::OutputPaper& paper = Papers().FindBySize(search.width, search.height);
        EXPECT_EQ(paper.id, search.id) << search.width << " x " << search.height;
        if (search.keyword)
        {
            EXPECT_EQ(paper.keyword, search.keyword);
        }
    }
    // NorthAmerica5x7 lies within the tolerance of a lower id; the exact paper wins.
    const ps::OutputPaper& fiveBySeven = Papers().FindBySize(127000, 177800);
    // At 25400 to the inch, 5 by 7 inches is exactly 127000 by 177800.
    EXPECT_EQ(fiveBySeven.keyword, L"NorthAmerica5x7");
    EXPECT_EQ(fiveBySeven.width, 127000);
}

TEST(OutputPaperTable, HoldsTheFixedMediaAndItsOwnTwoRows)
{
    EXPECT_EQ(Papers().Find(1).keyword, L"SameAsPaperSize");
    EXPECT_EQ(Papers().Find(2).width, 841000);
    EXPECT_EQ(Papers().Find(191).keyword, L"Kakugata3Rotated");
    // Ids just outside 1 to 191 give an entry with id -1, as a failed size search does.
    EXPECT_EQ(Papers().Find(0).id, -1);
    EXPECT_EQ(Papers().Find(192).id, -1);
    ps::OutputPaperTable table;
    // A new table already holds ISOA4 as id 9, so adding it again is refused whatever the size.
    EXPECT_THROW(table.Add(L"ISOA4", 9, 1, 1), std::logic_error);
}

TEST(OutputPaperData, SizeSelectsThePaper)
{
    ps::OutputPaperData paper(0, ps::kSameAsPaperSize, 0, 0);
    // 0 by 0 leaves the page's own paper selected, although FindBySize answers that size with id
    // -1.
    paper.SetSize(0, 0);
    EXPECT_EQ(paper.GetOptionId(), ps::kSameAsPaperSize);
    paper.SetSize(148000, 210000);
    EXPECT_EQ(paper.GetOptionId(), 12);  // ISOA5
    paper.SetSize(100001, 100001);
    EXPECT_EQ(paper.GetOptionId(), ps::kSameAsPaperSize) << "a size of no paper falls back to the page's own";
    // The last size matched no paper, so 210000 by 297000 has to come from the table entry of id
    // 9.
    paper.SetOptionId(9);
    EXPECT_EQ(paper.GetWidth(), 210000);
    EXPECT_EQ(paper.GetHeight(), 297000);
}

TEST(OutputPaperData, ReadsTheJobsPaperAndWritesItBack)
{
    // The option has a name but no size properties, which leaves Read only the keyword ISOA5 to
    // work from.
    auto ticket = keywords_test::LoadTicket(
        L"<psf:Feature name=\"ns0000:JobOutputPaperSize\"><psf:Option name=\"ns0000:ISOA5\"/></psf:Feature>");
    ps::OutputPaperData paper(0, ps::kSameAsPaperSize, 0, 0);
    paper.Read(ticket.Get());
    EXPECT_EQ(paper.GetOptionId(), 12);
    EXPECT_EQ(paper.GetWidth(), 148000) << "the table's size stands in for missing properties";
    paper.Write(ticket.Get());
    // The height, 210000, comes before the width, 148000, so the order of this list matters.
    EXPECT_EQ(keywords_test::Select(ticket.Get(), L"//psf:ScoredProperty/psf:Value"),
              (std::vector<std::wstring>{L"210000", L"148000"}));
}

TEST(PrintableMediaSizeData, ReadsTheRangeAndRefusesAnInvertedOne)
{
    // A range counts only when it is complete: MinWidth 5 on its own is dropped without an error
    // and all four values stay 0. In the last row the minimum width of 200000 exceeds the maximum
    // of 100000, so Read throws and the zeros beside it are not compared.
    const struct
    {
        const wchar_t* properties;
        std::int32_t minWidth, minHeight, maxWidth, maxHeight;
        bool fails;
    } kRanges[] = {
        {L"<psf:Property name=\"ns0000:MinWidth\"><psf:Value>5</psf:Value></psf:Property>", 0, 0, 0, 0, false},
        {L"<psf:Property name=\"ns0000:MinWidth\"><psf:Value>100</psf:Value></psf:Property>"
         L"<psf:Property name=\"ns0000:MinHeight\"><psf:Value>200</psf:Value></psf:Property>"
         L"<psf:Property name=\"ns0000:MaxWidth\"><psf:Value>300000</psf:Value></psf:Property>"
         L"<psf:Property name=\"ns0000:MaxHeight\"><psf:Value>400000</psf:Value></psf:Property>",
         100, 200, 300000, 400000, false},
        {L"<psf:Property name=\"ns0000:MinWidth\"><psf:Value>200000</psf:Value></psf:Property>"
         L"<psf:Property name=\"ns0000:MinHeight\"><psf:Value>1</psf:Value></psf:Property>"
         L"<psf:Property name=\"ns0000:MaxWidth\"><psf:Value>100000</psf:Value></psf:Property>"
         L"<psf:Property name=\"ns0000:MaxHeight\"><psf:Value>400000</psf:Value></psf:Property>",
         0, 0, 0, 0, true},
    };
    for (const auto& range : kRanges)
    {
        auto ticket =
            keywords_test::LoadTicket(std::wstring(L"<psf:Feature name=\"ns0000:PagePrintableMediaSize\"><psf:Option "
                                                   L"name=\"ns0000:PrintableMediaSize\">") +
                                      range.properties + L"</psf:Option></psf:Feature>");
        ps::PrintableMediaSizeData data(0, 0);
        if (range.fails)
        {
            EXPECT_THROW(data.Read(ticket.Get()), std::logic_error);
            continue;
        }
        data.Read(ticket.Get());
        EXPECT_EQ(data.GetScope(), ps::Scope::Page);
        EXPECT_EQ(data.GetMinWidth(), range.minWidth);
        EXPECT_EQ(data.GetMinHeight(), range.minHeight);
        EXPECT_EQ(data.GetMaxWidth(), range.maxWidth);
        EXPECT_EQ(data.GetMaxHeight(), range.maxHeight);
        // Only the complete range has a maximum above 0, so it alone reports a limit.
        EXPECT_EQ(data.HasLimit(), range.maxWidth > 0);
    }
}

TEST(OrientationTurn, FourQuarterTurnsComeBack)
{
    ps::OrientationData orientation(0, ps::OrientationSchema::Landscape);
    const int kOrder[] = {ps::OrientationSchema::Portrait, ps::OrientationSchema::ReverseLandscape,
                          ps::OrientationSchema::ReversePortrait, ps::OrientationSchema::Landscape};
    // The same object is turned each time, so one wrong step also upsets the checks after it.
    for (const int next : kOrder)
    {
        ps::RotateOrientation(orientation);
        EXPECT_EQ(orientation.GetOptionId(), next);
    }
    // SetOptionId takes 7 without complaint; it is the turn that refuses an orientation it does
    // not know.
    orientation.SetOptionId(7);
    EXPECT_THROW(ps::RotateOrientation(orientation), std::logic_error);
}

}  // namespace
