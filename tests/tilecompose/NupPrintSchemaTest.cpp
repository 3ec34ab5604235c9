// The N-up features read from tickets, and the parameter object that holds them with the imageable area.
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include <msxml6.h>

#include "PrintTicketParams.h"
#include "TicketFixture.h"
#include "exception/Exceptions.h"

namespace
{

using namespace base::xps::printschema;
using keywords_test::ComPtr;
using keywords_test::LoadDocument;
using keywords_test::LoadTicket;
using keywords_test::Select;

// The value goes into the markup as it stands, so a test can pass text such as " +65540" or "-1"
// and see how the reader treats it.
std::wstring PagesPerSheet(const std::wstring& feature, const std::wstring& value)
{
    return L"<psf:Feature name=\"psk:" + feature +
           L"\"><psf:ScoredProperty name=\"psk:PagesPerSheet\"><psf:Value xsi:type=\"xsd:integer\">" + value +
           L"</psf:Value></psf:ScoredProperty></psf:Feature>";
}

// The fragment uses the ns0000 prefix without declaring it, so the ticket that it is put into has
// to bind that prefix.
std::wstring PrivateOption(const std::wstring& feature, const std::wstring& option)
{
    return L"<psf:Feature name=\"ns0000:" + feature + L"\"><psf:Option name=\"ns0000:" + option + L"\"/></psf:Feature>";
}

std::wstring MediaAndOrientation(const std::wstring& media, const std::wstring& orientation)
{
    return L"<psf:Feature name=\"psk:PageMediaSize\"><psf:Option name=\"psk:" + media +
           L"\"/></psf:Feature><psf:Feature name=\"psk:PageOrientation\"><psf:Option name=\"psk:" + orientation +
           L"\"/></psf:Feature>";
}

std::wstring Integer(const std::wstring& name, int value)
{
    return L"<psf:Property name=\"psk:" + name + L"\"><psf:Value xsi:type=\"xsd:integer\">" + std::to_wstring(value) +
           L"</psf:Value></psf:Property>";
}

// Capabilities that state an imageable area of the given origin and extent.
std::wstring Capabilities(int originWidth, int originHeight, int extentWidth, int extentHeight)
{
    // This is a whole document with its own namespace declarations, since it is loaded by itself
    // and not put into a ticket. The imageable size is given the same numbers as the extent, which
    // is why the expected sizes of media that keep this area equal the extent.
    return L"<psf:PrintCapabilities "
           L"xmlns:psf=\"http://schemas.microsoft.com/windows/2003/08/printing/printschemaframework\" "
           L"xmlns:psk=\"http://schemas.microsoft.com/windows/2003/08/printing/printschemakeywords\" "
           L"xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" xmlns:xsd=\"http://www.w3.org/2001/XMLSchema\" "
           L"version=\"1\"><psf:Property name=\"psk:PageImageableSize\">" +
           Integer(L"ImageableSizeWidth", extentWidth) + Integer(L"ImageableSizeHeight", extentHeight) +
           L"<psf:Property name=\"psk:ImageableArea\">" + Integer(L"OriginWidth", originWidth) +
           Integer(L"OriginHeight", originHeight) + Integer(L"ExtentWidth", extentWidth) +
           Integer(L"ExtentHeight", extentHeight) + L"</psf:Property></psf:Property></psf:PrintCapabilities>";
}

// A manager whose page ticket is the one being loaded and whose capabilities are the test's.
class ScriptedManager final : public PrintTicketManager
{
public:
    HRESULT GetTicket(int /*level*/, IXMLDOMDocument2** ticket) override
    {
        *ticket = pageTicket.Get();
        return S_OK;
    }
    // The string is parsed anew on each call, so a test may change it up to the moment of loading.
    // Detach hands the new document's reference to the caller.
    HRESULT GetPrintCapabilities(IXMLDOMDocument2* /*ticket*/, IXMLDOMDocument2** result) override
    {
        *result = LoadDocument(capabilities).Detach();
        return S_OK;
    }

    ComPtr<IXMLDOMDocument2> pageTicket;
    // The origin counted on both sides of the extent gives 4233 + 201534 + 4233 = 210000 by 4233 +
    // 288534 + 4233 = 297000.
    std::wstring capabilities = Capabilities(4233, 4233, 201534, 288534);
};

struct Settings
{
    int pagesPerSheet;
    // 0 stands for JobNUpAllDocumentsContiguously and 1 for DocumentNUp.
    int nupFeature;
    int order;
    int border;
};

// The caller owns the parameter object, so a test can load several tickets into the same one and
// see what is carried over. The same ticket is passed directly and offered through the manager.
Settings Load(tilecompose::PrintTicketParams& params, const std::wstring& body)
{
    ScriptedManager manager;
    manager.pageTicket = LoadTicket(body);
    params.Load(manager.pageTicket.Get(), manager);
    return {params.GetNupData().GetPagesPerSheet(), params.GetNupData().GetFeatureId(),
            params.GetNupDirectionData().GetOptionId(), params.GetPrintNupBorderData().GetOptionId()};
}

TEST(NupPrintSchema, ReadsTheCountOrderAndBorderAndKeepsWhatATicketLacks)
{
    // 65540 is 65536 + 4, so its low 16 bits give 4; that case also shows that a leading space and
    // a plus sign are accepted. In the case with two counts the job's feature comes first in the
    // ticket, and the document's 2 is still the one kept.
    const struct
    {
        const char* what;
        std::wstring body;
        int pagesPerSheet, nupFeature, order, border;
    } kTickets[] = {
        {"no N-up feature: the defaults", L"", 1, 0, NupDirectionSchema::RightBottom, PrintNupBorderSchema::OFF},
        {"the document's count wins",
         PagesPerSheet(L"JobNUpAllDocumentsContiguously", L"4") + PagesPerSheet(L"DocumentNUp", L"2"), 2, 1,
         NupDirectionSchema::RightBottom, PrintNupBorderSchema::OFF},
        {"only the low 16 bits", PagesPerSheet(L"JobNUpAllDocumentsContiguously", L" +65540"), 4, 0,
         NupDirectionSchema::RightBottom, PrintNupBorderSchema::OFF},
        {"order and border under the fixed prefix",
         PrivateOption(L"JobNUpContiguouslyPresentationOrder", L"LeftTop") + PrivateOption(L"JobPrintNupBorder", L"ON"),
         1, 0, NupDirectionSchema::LeftTop, PrintNupBorderSchema::ON},
        {"an unknown order leaves it", PrivateOption(L"JobNUpContiguouslyPresentationOrder", L"Sideways"), 1, 0,
         NupDirectionSchema::RightBottom, PrintNupBorderSchema::OFF},
    };
    for (const auto& ticket : kTickets)
    {
        // Each ticket needs a fresh object, because a value left by the case before would hide a
        // missing default.
        tilecompose::PrintTicketParams params;
        const Settings read = Load(params, ticket.body);
        EXPECT_EQ(read.pagesPerSheet, ticket.pagesPerSheet) << ticket.what;
        EXPECT_EQ(read.nupFeature, ticket.nupFeature) << ticket.what;
        EXPECT_EQ(read.order, ticket.order) << ticket.what;
        EXPECT_EQ(read.border, ticket.border) << ticket.what;
    }

    // Values persist from one load to the next.
    tilecompose::PrintTicketParams params;
    Load(params,
         PagesPerSheet(L"DocumentNUp", L"6") + PrivateOption(L"JobNUpContiguouslyPresentationOrder", L"TopLeft"));
    // The empty ticket names none of the features, so the 6, its feature and the order must all
    // come from the first load.
    const Settings later = Load(params, L"");
    EXPECT_EQ(later.pagesPerSheet, 6);
    EXPECT_EQ(later.nupFeature, 1);
    EXPECT_EQ(later.order, NupDirectionSchema::TopLeft);
}

// A count of -1 must be refused before it is cut to 16 bits, where it would turn into 65535.
TEST(NupPrintSchema, ANegativeCountFailsTheLoad)
{
    tilecompose::PrintTicketParams params;
    try
    {
        Load(params, PagesPerSheet(L"DocumentNUp", L"-1"));
        FAIL() << "a negative count was read";
    }
    catch (const std::runtime_error& error)
    {
        EXPECT_NE(std::string(error.what()).find("PagesPerSheet is negative. invalid printticket format."),
                  std::string::npos);
    }
}

TEST(NupPrintSchema, WritingTheCountChangesOnlyFeaturesTheTicketHas)
{
    ComPtr<IXMLDOMDocument2> ticket = LoadTicket(PagesPerSheet(L"DocumentNUp", L"2"));
    // The arguments are the feature, the option and the count; -1 fills the option's place, as
    // this feature has none.
    NupData nup(1, -1, 9);
    // The scope asked for is the job's, but the ticket has only the document's feature. That
    // feature keeps its name and takes the 9, and no job feature is added beside it.
    nup.WriteToScope(ticket.Get(), Scope::Job);
    EXPECT_EQ(Select(ticket.Get(), L"//psf:Feature/@name"), std::vector<std::wstring>{L"psk:DocumentNUp"});
    EXPECT_EQ(Select(ticket.Get(), L"//psf:ScoredProperty/psf:Value"), std::vector<std::wstring>{L"9"});
}

TEST(NupPrintSchema, ScopesAndTheMissingOptions)
{
    // Feature 1 belongs to the document scope and feature 0 to the job scope. There is no page
    // feature, so asking for one throws.
    NupData nup(1, -1, 1);
    EXPECT_EQ(nup.GetScope(), Scope::Document);
    EXPECT_EQ(nup.GetFeatureIdOfScope(Scope::Job), 0);
    EXPECT_THROW(nup.GetFeatureIdOfScope(Scope::Page), base::exception::NotSupportedException);
    try
    {
        nup.GetOptionSchema();
        FAIL() << "the pages-per-sheet feature gave options";
    }
    catch (const base::exception::NotImplementedException& error)
    {
        EXPECT_STREQ(error.what(), "Nup has no option.");
    }
    // The order exists for the job only, unlike the count, so even the document scope is refused.
    NupDirectionData direction(0, NupDirectionSchema::TopLeft);
    EXPECT_EQ(direction.GetScope(), Scope::Job);
    try
    {
        direction.GetFeatureIdOfScope(Scope::Document);
        FAIL() << "the order was given a document scope";
    }
    catch (const base::exception::NotSupportedException& error)
    {
        EXPECT_STREQ(error.what(), "this scope is not supported in this feature.");
    }
    EXPECT_THROW(PrintNupBorderData(0, 0).GetFeatureIdOfScope(Scope::Page), base::exception::NotSupportedException);
}

// The expected values are the width, the height, then the left, top, right and bottom edges. For
// folio the right and bottom edges come from the sheet: 330200 - 4000 = 326200 and 215900 - 5000 =
// 210900 in landscape. For ISOA4 they are origin plus extent: 4000 + 200000 = 204000 and 5000 +
// 280000 = 285000.
TEST(NupPrintSchema, LopsidedMediaGetTheLeftAndTopMarginsOnTheOtherSides)
{
    const struct
    {
        std::wstring media, orientation;
        ImageableAreaInfo expected;
    } kAreas[] = {
        // Folio, 215900 by 330200, turned by the landscape ticket.
        {L"OtherMetricFolio", L"Landscape", {330200, 215900, 4000, 5000, 326200, 210900}},
        {L"OtherMetricFolio", L"Portrait", {215900, 330200, 4000, 5000, 211900, 325200}},
        // Other media keep the capabilities' area.
        {L"ISOA4", L"Landscape", {200000, 280000, 4000, 5000, 204000, 285000}},
    };
    for (const auto& area : kAreas)
    {
        ScriptedManager manager;
        manager.pageTicket = LoadTicket(MediaAndOrientation(area.media, area.orientation));
        // The origins differ between the axes, so a mix-up of left and top would show in the
        // result.
        manager.capabilities = Capabilities(4000, 5000, 200000, 280000);
        tilecompose::PrintTicketParams params;
        params.Load(manager.pageTicket.Get(), manager);
        EXPECT_EQ(params.GetImageableArea(), area.expected) << std::string(area.media.begin(), area.media.end());
    }
}

}  // namespace
