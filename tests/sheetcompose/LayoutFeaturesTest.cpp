/*
 * Checks how the layout features are read from a print ticket, and how margins are mirrored for
 * certain media. Most tests build a small ticket in memory, let a feature accessor read it, and
 * look at the option or grid it then holds. Accessors keep their state between reads, so the order
 * of the steps within a test matters. The margin and scope tests need no ticket and call the code
 * directly.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <msxml6.h>
#include <wrl/client.h>

#include "LayoutFeatures.h"
#include "PrintTicketParams.h"
#include "exception/Exceptions.h"
#include "xml/XmlUtility.h"
#include "xps/sheet/ImageableArea.h"

namespace
{

namespace ps = base::xps::printschema;
using Microsoft::WRL::ComPtr;

// The root declares the three prefixes that the fragments use. An empty string gives a valid
// ticket without features, which the tests use to see what a read leaves alone.
ComPtr<IXMLDOMDocument2> Ticket(const std::wstring& features)
{
    ComPtr<IXMLDOMDocument2> ticket;
    base::xml::XmlUtility::LoadXml(
        &ticket,
        L"<psf:PrintTicket xmlns:psf=\"http://schemas.microsoft.com/windows/2003/08/printing/"
        L"printschemaframework\" xmlns:psk=\"http://schemas.microsoft.com/windows/2003/08/printing/"
        L"printschemakeywords\" xmlns:ns0000=\"http://example.com/tesk/printschema\" version=\"1\">" +
            features + L"</psf:PrintTicket>");
    return ticket;
}

// Both names get the ns0000 prefix here, so callers pass them bare. The prefix is declared only on
// the root that Ticket writes, so the fragment cannot be parsed alone.
std::wstring Feature(const std::wstring& feature, const std::wstring& option)
{
    return L"<psf:Feature name=\"ns0000:" + feature + L"\"><psf:Option name=\"ns0000:" + option + L"\"/></psf:Feature>";
}

TEST(LayoutFeatures, DefaultsHoldWithoutTheFeatures)
{
    // No ticket is read into these parameters, so the values below come from construction alone.
    // Four tiles are the 2 by 2 poster.
    const sheetcompose::PrintTicketParams params;
    EXPECT_EQ(params.GetBooklet().GetOptionId(), ps::BookletSchema::OFF);
    EXPECT_EQ(params.GetPoster().GetOptionId(), ps::PosterSchema::OFF);
    EXPECT_EQ(params.GetPrintCropLines().GetOptionId(), ps::PrintCropLinesSchema::ON);
    EXPECT_EQ(params.GetBookletBindDirection().GetOptionId(), ps::BookletBindDirectionSchema::LEFTTOP);
    EXPECT_EQ(params.GetOutputPDLType().GetOptionId(), ps::OutputPDLTypeSchema::Tesk);
    EXPECT_EQ(params.GetPosterSize().GetTileCount(), 4);

    ps::BookletData booklet(0, ps::BookletSchema::OFF);
    booklet.Read(Ticket(L"").Get());
    EXPECT_EQ(booklet.GetOptionId(), ps::BookletSchema::OFF);
    // The same accessor now turns ON, which shows that the OFF after the empty ticket came from
    // the missing feature and not from a read that does nothing.
    booklet.Read(Ticket(Feature(L"JobBooklet", L"ON")).Get());
    EXPECT_EQ(booklet.GetOptionId(), ps::BookletSchema::ON);
}

// One accessor goes through all the steps: _3X3 gives 9 tiles, and an empty ticket must keep them
// rather than fall back to the 2 by 2 of the constructor.
TEST(LayoutFeatures, PosterSizeBringsItsGridAndKeepsIt)
{
    ps::PosterSizeData size(0, ps::PosterSizeSchema::_2X2);
    size.Read(Ticket(Feature(L"JobPosterSize", L"_3X3")).Get());
    EXPECT_EQ(size.GetTileCount(), 9);
    EXPECT_EQ(size.GetColumns(), 3);
    EXPECT_EQ(size.GetRows(), 3);
    size.Read(Ticket(L"").Get());
    EXPECT_EQ(size.GetTileCount(), 9);
    // Setting the option directly has to bring the grid along too, just as a read does: 4 by 4, so
    // 16 tiles.
    size.SetOptionId(ps::PosterSizeSchema::_4X4);
    EXPECT_EQ(size.GetTileCount(), 16);
    EXPECT_EQ(size.GetRows(), 4);
    // An option the table lacks leaves the accessor as it was.
    size.Read(Ticket(Feature(L"JobPosterSize", L"_5X5")).Get());
    EXPECT_EQ(size.GetTileCount(), 16);
}

// For a listed media the area takes the full size of the turned sheet, and the far edges repeat
// the near margins. C5 in landscape is 229000 by 162000, so right is 229000 - 4233 = 224767 and
// bottom is 162000 - 5000 = 157000. A4 is not in the list and keeps the stated area.
TEST(LayoutFeatures, TheFarMarginsOfTwoMediaMirrorTheNearOnes)
{
    // As capabilities would state it with far margins of their own: left 4233, top 5000.
    const ps::ImageableAreaInfo stated{100000, 100000, 4233, 5000, 100000, 100000};
    const struct
    {
        ps::MediaSize media;
        int orientation;
        ps::ImageableAreaInfo area;
    } kCases[] = {
        {{{}, ps::MediaSizeSchema::ISOC5Envelope, 162000, 229000},
         ps::OrientationSchema::Landscape,
         {229000, 162000, 4233, 5000, 229000 - 4233, 162000 - 5000}},
        {{{}, ps::MediaSizeSchema::ISOC5Envelope, 162000, 229000},
         ps::OrientationSchema::Portrait,
         {162000, 229000, 4233, 5000, 162000 - 4233, 229000 - 5000}},
        {{{}, ps::MediaSizeSchema::OtherMetricFolio, 215900, 330200},
         ps::OrientationSchema::ReverseLandscape,
         {330200, 215900, 4233, 5000, 330200 - 4233, 215900 - 5000}},
        {{{}, ps::MediaSizeSchema::ISOA4, 210000, 297000}, ps::OrientationSchema::Landscape, stated},
    };
    for (const auto& c : kCases)
    {
        // A fresh copy for each case, because the call changes the area in place.
        ps::ImageableAreaInfo area = stated;
        base::xps::sheet::MirrorListedMargins(c.media, ps::OrientationData(0, c.orientation),
                                              sheetcompose::PrintTicketParams::kMirroredMarginMedia, area);
        // Flattens the area into a vector, so one comparison covers all six fields and a failure
        // prints them.
        const auto fields = [](const ps::ImageableAreaInfo& a)
        { return std::vector<std::int32_t>{a.imageableWidth, a.imageableHeight, a.left, a.top, a.right, a.bottom}; };
        EXPECT_EQ(fields(area), fields(c.area)) << c.media.id << " in orientation " << c.orientation;
    }
}

// The booklet answers for the job and throws when asked about a page. The poster size has page
// scope itself, yet gives an id for all three scopes.
TEST(LayoutFeatures, ScopesOfTheFeatures)
{
    const ps::BookletData booklet(0, 0);
    const ps::PosterSizeData size(0, 0);
    EXPECT_EQ(booklet.GetScope(), ps::Scope::Job);
    EXPECT_EQ(booklet.GetFeatureIdOfScope(ps::Scope::Job), 0);
    EXPECT_THROW(booklet.GetFeatureIdOfScope(ps::Scope::Page), base::exception::NotSupportedException);
    EXPECT_EQ(size.GetScope(), ps::Scope::Page);
    for (const ps::Scope scope : {ps::Scope::Job, ps::Scope::Document, ps::Scope::Page})
    {
        EXPECT_EQ(size.GetFeatureIdOfScope(scope), 0);
    }
    // The page description language is the driver's own feature; the others live under the fixed prefix.
    EXPECT_EQ(ps::OutputPDLTypeData(0, 0).GetFeatureQname().kind, ps::PrivateNamespace);
    EXPECT_EQ(booklet.GetFeatureQname().kind, ps::DefaultPrivateNamespace);
}

}  // namespace
