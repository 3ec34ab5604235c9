// The imageable area of a media size, read from the capabilities of a copy of the page ticket.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include <atlbase.h>
#include <tesklayer/Host.h>

#include "FakePipeline.h"
#include "TicketFixture.h"
#include "exception/Exceptions.h"
#include "xps/printschema/ImageableAreaHandler.h"
#include "xps/printschema/MediaSizeTable.h"
#include "xps/printschema/PrintTicketManager.h"

namespace base::xps::printschema
{

// Failures show the six fields.
void PrintTo(const ImageableAreaInfo& info, std::ostream* out)
{
    *out << "{" << info.imageableWidth << " x " << info.imageableHeight << ", " << info.left << " " << info.top << " "
         << info.right << " " << info.bottom << "}";
}

}  // namespace base::xps::printschema

namespace
{

using namespace base::xps::printschema;
using keywords_test::ComPtr;
using keywords_test::LoadDocument;
using keywords_test::LoadTicket;
using keywords_test::Select;
using keywords_test::Xml;

// The name goes in without its prefix, since "psk:" is added here. Integer(L"OriginWidth", 4233)
// gives a Property named psk:OriginWidth whose Value is typed xsd:integer and holds 4233.
std::wstring Integer(const std::wstring& name, int value)
{
    // The psf, psk, xsi and xsd prefixes are not declared in this fragment. It only parses inside
    // a root that declares them, such as the one from Capabilities.
    return L"<psf:Property name=\"psk:" + name + L"\"><psf:Value xsi:type=\"xsd:integer\">" + std::to_wstring(value) +
           L"</psf:Value></psf:Property>";
}

// Wraps fragments in a root that declares the four prefixes they use. An empty argument gives a
// well-formed document without a single property, which is how a test states that the capabilities
// say nothing about the area.
std::wstring Capabilities(const std::wstring& imageableSize)
{
    return L"<psf:PrintCapabilities "
           L"xmlns:psf=\"http://schemas.microsoft.com/windows/2003/08/printing/printschemaframework\" "
           L"xmlns:psk=\"http://schemas.microsoft.com/windows/2003/08/printing/printschemakeywords\" "
           L"xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" xmlns:xsd=\"http://www.w3.org/2001/XMLSchema\" "
           L"version=\"1\">" +
           imageableSize + L"</psf:PrintCapabilities>";
}

// The markup states an origin and an extent, not the far edges. The handler has to add them up:
// origin 4233 with extent 201534 puts the right edge at 205767.
std::wstring ImageableArea(int originWidth, int originHeight, int extentWidth, int extentHeight)
{
    return L"<psf:Property name=\"psk:ImageableArea\">" + Integer(L"OriginWidth", originWidth) +
           Integer(L"OriginHeight", originHeight) + Integer(L"ExtentWidth", extentWidth) +
           Integer(L"ExtentHeight", extentHeight) + L"</psf:Property>";
}

// A manager whose page ticket and capabilities are the test's; it keeps the ticket it was asked about.
class ScriptedManager final : public PrintTicketManager
{
public:
    // Answers S_OK even while pageTicket is empty, so the caller gets a null ticket with a success
    // code. FailsWithoutAPageTicket relies on that to reach the E_POINTER case.
    HRESULT GetTicket(int level, IXMLDOMDocument2** ticket) override
    {
        // Only the ticket at level 0 is scripted, so a request for another level is reported as a
        // failure but still answered.
        EXPECT_EQ(level, 0);
        *ticket = pageTicket.Get();
        return S_OK;
    }

    // Records the request before answering it. The tests can then compare what was asked with the
    // media they passed in, after GetImageableArea has returned.
    HRESULT GetPrintCapabilities(IXMLDOMDocument2* ticket, IXMLDOMDocument2** result) override
    {
        askedFor = Xml(ticket);
        // The feature is looked for at any depth, and each Option found adds an entry. A second
        // option left over from the page ticket would therefore make the one-element comparisons
        // fail.
        askedMedia = Select(ticket, L"//psf:Feature[@name='psk:PageMediaSize']/psf:Option");
        // The values come in document order, which for a written media is height first and width
        // second.
        askedSizes = Select(ticket, L"//psf:Feature[@name='psk:PageMediaSize']//psf:Value");
        *result = LoadDocument(capabilities).Detach();
        return S_OK;
    }

    // Empty until a test assigns it, and GetTicket lends it out without adding a reference.
    ComPtr<IXMLDOMDocument2> pageTicket;
    // Markup rather than a document: it is parsed afresh on each GetPrintCapabilities call, so
    // every answer is a document of its own.
    std::wstring capabilities;
    std::wstring askedFor;
    std::vector<std::wstring> askedMedia;
    std::vector<std::wstring> askedSizes;
};

// The manager's answer before it was opened.
constexpr HRESULT kPending = static_cast<HRESULT>(0x8000000A);

// Six different values, none of them used by the scripted capabilities as a full record, so a
// single overwritten field shows up when a test expects the record untouched.
const ImageableAreaInfo kEarlier{1, 2, 3, 4, 5, 6};

// Names Letter, a size that no test here asks about. If the handler sent the page ticket on
// without writing the media into it, askedMedia would read psk:NorthAmericaLetter.
const std::wstring kPageTicket =
    L"<psf:Feature name=\"psk:PageMediaSize\"><psf:Option name=\"psk:NorthAmericaLetter\"/></psf:Feature>"
    L"<psf:Feature name=\"psk:PageOrientation\"><psf:Option name=\"psk:Portrait\"/></psf:Feature>";

TEST(ImageableAreaHandler, ReadsTheAreaOfTheMediaFromACopyOfThePageTicket)
{
    ScriptedManager manager;
    manager.pageTicket = LoadTicket(kPageTicket);
    // The markup is saved before the call because the document could be changed in place; a second
    // pointer to it would show the change on both sides of the comparison.
    const std::wstring pageTicketBefore = Xml(manager.pageTicket.Get());
    manager.capabilities = Capabilities(
        L"<psf:Property name=\"psk:PageImageableSize\">" + Integer(L"ImageableSizeWidth", 201534) +
        Integer(L"ImageableSizeHeight", 288534) + ImageableArea(4233, 4233, 201534, 288534) + L"</psf:Property>");
    // Starts from the earlier values, so the expected result can only appear if all six fields are
    // written.
    ImageableAreaInfo info = kEarlier;
    ImageableAreaHandler(&manager).GetImageableArea(ProcessTable<MediaSizeTable>().Find(MediaSizeSchema::ISOA4), info);
    // Right and bottom are sums: 4233 + 201534 = 205767 and 4233 + 288534 = 292767. The order is
    // width, height, left, top, right, bottom.
    EXPECT_EQ(info, (ImageableAreaInfo{201534, 288534, 4233, 4233, 4233 + 201534, 4233 + 288534}));
    EXPECT_EQ(manager.askedMedia, std::vector<std::wstring>{L"psk:ISOA4"});
    // Height before width: A4 is 210000 wide and 297000 high.
    EXPECT_EQ(manager.askedSizes, (std::vector<std::wstring>{L"297000", L"210000"}));
    // The media must go into a copy. Writing it into the manager's own document would change the
    // ticket for whoever reads it next.
    EXPECT_EQ(Xml(manager.pageTicket.Get()), pageTicketBefore);
}

// Looks only at what the handler asks, not at the area. The last case is 58 micrometres wider and
// 74 lower than A4, which is within the tolerance of 500, so the row and its exact size are
// expected in the request.
TEST(ImageableAreaHandler, WritesACustomSizeAsItIsAndAFixedRowAsItsKeywordOfExactlyItsSize)
{
    const struct
    {
        // The media as a caller hands it over: keyword, id, width, height. The expected lists
        // below it hold the option name and the sizes, height first.
        MediaSize media;
        std::vector<std::wstring> option, sizes;
    } cases[] = {
        {{{KeywordsNamespace, L"CustomMediaSize"}, 0, 100000, 100000},
         {L"psk:CustomMediaSize"},
         {L"100000", L"100000"}},
        {ProcessTable<MediaSizeTable>().Find(MediaSizeSchema::NorthAmerica5x7),
         {L"psk:NorthAmerica5x7"},
         {L"177800", L"127000"}},
        // Rows that share their size with a row of a lower id are asked about by their own keyword.
        {ProcessTable<MediaSizeTable>().Find(MediaSizeSchema::ISOC5Envelope),
         {L"psk:ISOC5Envelope"},
         {L"229000", L"162000"}},
        {ProcessTable<MediaSizeTable>().Find(MediaSizeSchema::NorthAmericaTabloid),
         {L"psk:NorthAmericaTabloid"},
         {L"431800", L"279400"}},
        // A custom size close to a row is that row's paper, with the row's size: A4 given in inches.
        {{{KeywordsNamespace, L"CustomMediaSize"}, 0, 210058, 296926}, {L"psk:ISOA4"}, {L"297000", L"210000"}},
    };
    for (const auto& query : cases)
    {
        // A new manager for each case, so that the recorded request cannot come from the case
        // before.
        ScriptedManager manager;
        manager.pageTicket = LoadTicket(kPageTicket);
        // No properties at all: the request is still made and recorded, and the call has to return
        // without an exception.
        manager.capabilities = Capabilities(L"");
        ImageableAreaInfo info = kEarlier;
        ImageableAreaHandler(&manager).GetImageableArea(query.media, info);
        EXPECT_EQ(manager.askedMedia, query.option);
        EXPECT_EQ(manager.askedSizes, query.sizes);
        // Capabilities without "PageImageableSize" leave the record as it was.
        EXPECT_EQ(info, kEarlier);
    }
}

// Each fragment lacks something else: the whole ImageableArea, then ImageableSizeHeight, then
// ExtentHeight. The handler must have all six numbers before it stores the first, or the caller
// would be left with a mixture of old and new fields.
TEST(ImageableAreaHandler, LeavesTheRecordAloneUnlessTheWholeAreaIsStated)
{
    const std::wstring partial[] = {
        L"<psf:Property name=\"psk:PageImageableSize\">" + Integer(L"ImageableSizeWidth", 10) +
            Integer(L"ImageableSizeHeight", 20) + L"</psf:Property>",
        L"<psf:Property name=\"psk:PageImageableSize\">" + Integer(L"ImageableSizeWidth", 10) +
            ImageableArea(1, 2, 3, 4) + L"</psf:Property>",
        L"<psf:Property name=\"psk:PageImageableSize\">" + Integer(L"ImageableSizeWidth", 10) +
            Integer(L"ImageableSizeHeight", 20) + L"<psf:Property name=\"psk:ImageableArea\">" +
            Integer(L"OriginWidth", 1) + Integer(L"OriginHeight", 2) + Integer(L"ExtentWidth", 3) +
            L"</psf:Property></psf:Property>",
    };
    for (const std::wstring& imageableSize : partial)
    {
        ScriptedManager manager;
        manager.pageTicket = LoadTicket(kPageTicket);
        manager.capabilities = Capabilities(imageableSize);
        ImageableAreaInfo info = kEarlier;
        ImageableAreaHandler(&manager).GetImageableArea(ProcessTable<MediaSizeTable>().Find(MediaSizeSchema::ISOA4),
                                                        info);
        EXPECT_EQ(info, kEarlier);
    }
}

// The two failures differ in origin. The scripted manager reports success with a null ticket,
// which has to become E_POINTER, while the manager that was never opened supplies its own error
// code, which must arrive unchanged.
TEST(ImageableAreaHandler, FailsWithoutAPageTicket)
{
    const MediaSize& a4 = ProcessTable<MediaSizeTable>().Find(MediaSizeSchema::ISOA4);
    ScriptedManager empty;
    PrintTicketManager unopened;
    // Pointers to the base class, since the list mixes the scripted manager with a plain
    // PrintTicketManager.
    const std::pair<PrintTicketManager*, HRESULT> managers[] = {{&empty, E_POINTER}, {&unopened, kPending}};
    for (const auto& [pManager, expected] : managers)
    {
        try
        {
            ImageableAreaInfo info;
            ImageableAreaHandler(pManager).GetImageableArea(a4, info);
            // Reached only if nothing was thrown. An exception of another type passes the handler
            // below and fails the test through the framework.
            ADD_FAILURE();
        }
        catch (const base::exception::HresultError& error)
        {
            EXPECT_EQ(error.GetHresult(), expected);
        }
    }
}

// The whole road: the manager's page ticket, the media written into its copy, the layer's Print Ticket API, and
// the area it states (a margin of 4233 micrometres all round, the sizes exchanged for a landscape page). The
// user's ticket names A3, so the answer shows that the media asked about, not the ticket's, was written.
TEST(ImageableAreaHandler, AsksThePrintTicketApiForTheMediaOfThePage)
{
    // The same margin applies to all four sides, so left and top equal it while right and bottom
    // are the sheet's size less the margin.
    constexpr std::int32_t kMargin = 4233;
    const struct
    {
        const wchar_t* orientation = nullptr;
        MediaSize media;
    } cases[] = {
        {L"psk:Portrait", ProcessTable<MediaSizeTable>().Find(MediaSizeSchema::ISOA4)},
        {L"psk:Portrait", ProcessTable<MediaSizeTable>().Find(MediaSizeSchema::NorthAmerica5x7)},
        {L"psk:Portrait", {{KeywordsNamespace, L"CustomMediaSize"}, 0, 100000, 150000}},
        {L"psk:Landscape", ProcessTable<MediaSizeTable>().Find(MediaSizeSchema::ISOA4)},
    };
    for (const auto& page : cases)
    {
        // Index 4 is the first letter after "psk:", so L stands for psk:Landscape and P for
        // psk:Portrait.
        SCOPED_TRACE(testing::Message() << page.media.id << " " << (page.orientation[4] == L'L' ? "landscape" : ""));
        const std::wstring ticket = keywords_test::TicketMarkup(
            L"<psf:Feature name=\"psk:PageMediaSize\"><psf:Option name=\"psk:ISOA3\"/></psf:Feature>"
            L"<psf:Feature name=\"psk:PageOrientation\"><psf:Option name=\"" +
            std::wstring(page.orientation) + L"\"/></psf:Feature>");
        // Copies the markup character by character into narrow chars, which keeps the text intact
        // only as long as it is plain ASCII.
        testing_support::MemoryReadStream userTicket(std::string(ticket.begin(), ticket.end()));
        // The token is opened before the manager and closed after it, so it is valid for as long
        // as the manager is open.
        HANDLE token = tesklayer::CreateUserToken(L"printing user");
        PrintTicketManager manager;
        // A manager that did not open has no ticket to give, so the test stops here instead of
        // failing again further down.
        ASSERT_EQ(manager.Open(&userTicket, ATL::CComBSTR(L"Tesk Printer"), token), S_OK);

        ImageableAreaInfo info;
        ImageableAreaHandler(&manager).GetImageableArea(page.media, info);
        // The right side is a std::wstring so that the characters are compared; two plain pointers
        // would compare addresses.
        const bool landscape = page.orientation == std::wstring(L"psk:Landscape");
        // For landscape A4 the expected sheet is 297000 wide and 210000 high, which makes the area
        // end at 292767 and 205767.
        const std::int32_t width = landscape ? page.media.height : page.media.width;
        const std::int32_t height = landscape ? page.media.width : page.media.height;
        // The imageable size is the sheet's; the area lies inside it.
        EXPECT_EQ(info, (ImageableAreaInfo{width, height, kMargin, kMargin, width - kMargin, height - kMargin}));
        manager.Close();
        tesklayer::CloseUserToken(token);
    }
}

}  // namespace
