/*
 * Exercises sheet building from the bottom up: resolving part names, rewriting attribute values,
 * the call order of the markup writer, number checks, and then whole sheets. A whole sheet takes
 * one path: a RecordingConsumer makes the source page, AddPage runs it through the handler that
 * SizeCanvas creates, End sends the result, and the assertions read markup or name back from
 * consumer.sent. Each sheet is given the address of its consumer, so the consumer is declared
 * first and is destroyed after the sheet.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "SheetFixture.h"
#include "exception/Exceptions.h"
#include "xps/printschema/MediaSizeTable.h"
#include "xps/sheet/PageCanvasSaxHandler.h"
#include "xps/sheet/ResourceReferences.h"
#include "xps/sheet/Sheet.h"
#include "xps/sheet/SheetGeometry.h"
#include "xps/sheet/SheetMarkup.h"

namespace
{

namespace ps = base::xps::printschema;
namespace sheet = base::xps::sheet;
using Microsoft::WRL::ComPtr;
using sheet_testing::RecordingConsumer;

// Hands out a reference to the table's entry rather than a copy; the tests pass it straight on or
// keep it as a reference.
const ps::MediaSize& Media(int id)
{
    return ps::ProcessTable<ps::MediaSizeTable>().Find(id);
}

TEST(ResourceReferences, ResolveAgainstThePagesName)
{
    // The last segment of the page name is dropped before the reference is applied. For
    // /Documents/1/Pages/1.fpage the base is /Documents/1/Pages, so one ".." leaves /Documents/1.
    // Five ".." against those three folders stop at the root and give /x.ttf. A page name without
    // a leading slash still yields an absolute result, and a "#2" fragment stays attached to the
    // resolved name.
    const struct
    {
        const wchar_t* page;
        const wchar_t* reference;
        const wchar_t* resolved;
    } kCases[] = {
        {L"/Documents/1/Pages/1.fpage", L"../Resources/Fonts/a.odttf", L"/Documents/1/Resources/Fonts/a.odttf"},
        {L"/Documents/1/Pages/1.fpage", L"img.png", L"/Documents/1/Pages/img.png"},
        {L"/Documents/1/Pages/1.fpage", L"./a/./b/../c.ttf", L"/Documents/1/Pages/a/c.ttf"},
        {L"/Documents/1/Pages/1.fpage", L"../../../../../x.ttf", L"/x.ttf"},
        {L"/Documents/1/Pages/1.fpage", L"../Fonts/f.odttf#2", L"/Documents/1/Fonts/f.odttf#2"},
        {L"Documents/1/Pages/1.fpage", L"../r.dict", L"/Documents/1/r.dict"},
        {L"/1.fpage", L"Fonts/a.ttf", L"/Fonts/a.ttf"},
        // Already absolute, or no part reference at all: unchanged.
        {L"/Documents/1/Pages/1.fpage", L"/Resources/a.ttf", L"/Resources/a.ttf"},
        {L"/Documents/1/Pages/1.fpage", L"http://example.com/a.png", L"http://example.com/a.png"},
        {L"/Documents/1/Pages/1.fpage", L"{StaticResource brush}", L"{StaticResource brush}"},
        {L"/Documents/1/Pages/1.fpage", L"#anchor", L"#anchor"},
        {L"/Documents/1/Pages/1.fpage", L"", L""},
    };
    for (const auto& c : kCases)
    {
        // The reference is streamed because all rows share this one assertion and several of them
        // share the same page name.
        EXPECT_EQ(sheet::ResolvePartReference(c.page, c.reference), c.resolved) << c.reference;
    }
}

TEST(ResourceReferences, OnlyResourceAttributesChange)
{
    const wchar_t* page = L"/D/Pages/1.fpage";
    // The attribute name decides whether a value is looked at, and the form of the value decides
    // which parts of it change. Data and Name keep their "../x" although it looks like a relative
    // path. ColorConvertedBitmap holds two references and both are rewritten, while in
    // ContextColor only the profile name changes and the numbers after it stay as they are. Plain
    // colours such as #FF000000 pass through Fill untouched.
    const struct
    {
        const wchar_t* attribute;
        const wchar_t* value;
        const wchar_t* expected;
    } kCases[] = {
        {L"FontUri", L"../F/a.ttf", L"/D/F/a.ttf"},
        {L"Source", L"../R/d.dict", L"/D/R/d.dict"},
        {L"ImageSource", L"../I/1.jpg", L"/D/I/1.jpg"},
        {L"ImageSource", L"{ColorConvertedBitmap ../I/1.tif ../P/p.icc}",
         L"{ColorConvertedBitmap /D/I/1.tif /D/P/p.icc}"},
        {L"Fill", L"ContextColor ../P/cmyk.icc 1,0.5,0,0,0", L"ContextColor /D/P/cmyk.icc 1,0.5,0,0,0"},
        {L"Color", L"ContextColor /P/cmyk.icc 1,0,0,0,0", L"ContextColor /P/cmyk.icc 1,0,0,0,0"},
        {L"Fill", L"#FF000000", L"#FF000000"},
        {L"Fill", L"sc#1,0.5,0.5,0.5", L"sc#1,0.5,0.5,0.5"},
        {L"Data", L"M 0,0 L ../x", L"M 0,0 L ../x"},
        {L"Name", L"../x", L"../x"},
    };
    for (const auto& c : kCases)
    {
        EXPECT_EQ(sheet::MakeReferencesAbsolute(c.attribute, c.value, page), c.expected) << c.attribute << c.value;
    }
}

TEST(SheetMarkup, HeaderHasTheMediasNaturalSizeInMarkupUnits)
{
    // Sizes are in units of 1/96 inch with two decimals: A4 is 210 / 25.4 * 96 = 793.70 wide and
    // 297 / 25.4 * 96 = 1122.52 high.
    EXPECT_EQ(sheet::FormatSheetHeader(Media(ps::MediaSizeSchema::ISOA4)),
              "<?xml version=\"1.0\" encoding=\"utf-8\"?><FixedPage Width=\"793.70\" Height=\"1122.52\" "
              "xml:lang=\"en-US\" xmlns=\"http://schemas.microsoft.com/xps/2005/06\">");
    // Letter can be checked by hand: 8.5 inches * 96 = 816 and 11 inches * 96 = 1056.
    EXPECT_NE(sheet::FormatSheetHeader(Media(ps::MediaSizeSchema::NorthAmericaLetter))
                  .find("Width=\"816.00\" Height=\"1056.00\""),
              std::string::npos);
}

// Walks one SheetMarkup with two cells through its states: before Begin, open, full and ended. The
// order of the statements is the test, since each refused call must also leave the state as it was
// for the next one.
TEST(SheetMarkup, MisstepsAreRefused)
{
    std::ostringstream out;
    sheet::SheetMarkup markup(Media(ps::MediaSizeSchema::ISOA4), 2);
    EXPECT_THROW(markup.CheckRoom(), std::logic_error);
    EXPECT_THROW(markup.End(out), std::logic_error);
    markup.Begin(out);
    EXPECT_THROW(markup.Begin(out), std::logic_error);
    // Room is checked before each cell is counted, so with a limit of 2 this check and the one
    // after the first count pass, and the third one throws.
    markup.CheckRoom();
    markup.CountCell(false);
    markup.CheckRoom();
    markup.CountCell(true);
    // Written as try and catch because the text is checked too; find is used so that the message
    // may carry more around the expected words.
    try
    {
        markup.CheckRoom();
        ADD_FAILURE() << "a third cell was allowed";
    }
    catch (const std::logic_error& error)
    {
        EXPECT_NE(std::string(error.what()).find("Invalid operation."), std::string::npos);
    }
    // One cell was counted with false and one with true, and that is enough for the sheet not to
    // be blank.
    EXPECT_FALSE(markup.IsBlank());
    markup.End(out);
    EXPECT_TRUE(out.str().ends_with("</FixedPage>"));
    EXPECT_THROW(markup.End(out), std::logic_error);
}

TEST(SheetGeometry, APlacementScaleMustBeFiniteAndPositive)
{
    // NaN needs its own case because every ordered comparison with it is false, so a plain "scale
    // <= 0" test would let it through.
    for (const float scale : {0.0f, -1.0f, std::numeric_limits<float>::infinity(), std::nanf("")})
    {
        EXPECT_THROW(sheet::RequirePlacementScale(scale, 0, 1056), std::runtime_error) << scale;
    }
    EXPECT_NO_THROW(sheet::RequirePlacementScale(0.5f, 816, 1056));
    EXPECT_FLOAT_EQ(sheet::DropResidue(-0.0004f), 0.0f);
    // EXPECT_FLOAT_EQ treats -0.0 and 0.0 as equal, so the sign is checked separately; a negative
    // zero would be formatted with a minus sign.
    EXPECT_FALSE(std::signbit(sheet::DropResidue(-0.0004f)));
    // A list with a single cell has no index 1, and asking for it throws instead of reading past
    // the end.
    EXPECT_THROW(sheet::CellAt({sheet::Rect{}}, 1), std::logic_error);
}

// Writes the page's element as a Canvas that states the size it was given.
class SizeCanvasHandler final : public sheet::PageCanvasSaxHandler
{
public:
    using PageCanvasSaxHandler::PageCanvasSaxHandler;

protected:
    // Nothing is put between the size and attributeText, so that text has to bring its own leading
    // space. The casts cut off fractions, which keeps the expected strings short, as in 816x1056.
    void OpenPage(base::xml::XmlTagStacker& stacker, float width, float height,
                  const std::wstring& attributeText) override
    {
        Push(stacker, L"Canvas Size=\"" + std::to_wstring(static_cast<int>(width)) + L"x" +
                          std::to_wstring(static_cast<int>(height)) + L"\"" + attributeText);
    }
};

// The lambda captures nothing, so the factory can be kept or copied freely; its int argument is
// ignored.
sheet::PageHandlerFactory SizeCanvas()
{
    return [](std::ostream* pOutput, const std::wstring& pageName, int)
    { return sheet::MakeHandler<SizeCanvasHandler>(pOutput, pageName); };
}

// Compares the complete markup, so anything extra or reordered shows. The page's Width, Height,
// BleedBox and ContentBox vanish, as do the XML comment and the loose text, while
// FixedPage.Resources is renamed to Canvas.Resources. Empty elements come out as start and end
// tag, and &amp; and &lt; are escaped again after parsing.
TEST(PageCanvas, PageBecomesACanvasWithAbsoluteReferencesAndNoBoxes)
{
    RecordingConsumer consumer;
    const ComPtr<IFixedPage> page = consumer.MakePage(
        L"/Documents/1/Pages/3.fpage",
        "<?xml version=\"1.0\"?><FixedPage xmlns=\"http://schemas.microsoft.com/xps/2005/06\" Width=\"816\" "
        "Height=\"1056\" xml:lang=\"en\" BleedBox=\"-10,-10,836,1076\" ContentBox=\"48,48,720,960\" Name=\"Top\">"
        "<!-- a comment --><FixedPage.Resources><ResourceDictionary Source=\"../Dict/d.dict\"/></FixedPage.Resources>"
        "text<Path Data=\"M 0,0 L 1,1\" Name=\"A&amp;B\"><Path.Fill><ImageBrush ImageSource=\"../Images/1.jpg\" "
        "Viewbox=\"0,0,1,1\"/></Path.Fill></Path>"
        "<Glyphs FontUri=\"../Fonts/f.odttf\" UnicodeString=\"x &lt; y\" Fill=\"ContextColor ../P/c.icc 1,1,0,0,0\"/>"
        "</FixedPage>");
    sheet::Sheet sheetPart(&consumer, L"test_", Media(ps::MediaSizeSchema::ISOA4), 1);
    sheetPart.AddPage(page.Get(), SizeCanvas());
    sheetPart.End();

    ASSERT_EQ(consumer.sent.size(), 1u);
    const std::string markup = sheet_testing::ReadMarkup(consumer.sent[0].Get());
    const std::string header = sheet::FormatSheetHeader(Media(ps::MediaSizeSchema::ISOA4));
    EXPECT_EQ(markup,
              header +
                  "<Canvas Size=\"816x1056\" Name=\"Top\" xml:lang=\"en\" "
                  "xmlns=\"http://schemas.microsoft.com/xps/2005/06\">"
                  "<Canvas.Resources><ResourceDictionary Source=\"/Documents/1/Dict/d.dict\"></ResourceDictionary>"
                  "</Canvas.Resources>"
                  "<Path Data=\"M 0,0 L 1,1\" Name=\"A&amp;B\"><Path.Fill><ImageBrush "
                  "ImageSource=\"/Documents/1/Images/1.jpg\" Viewbox=\"0,0,1,1\"></ImageBrush></Path.Fill></Path>"
                  "<Glyphs FontUri=\"/Documents/1/Fonts/f.odttf\" UnicodeString=\"x &lt; y\" "
                  "Fill=\"ContextColor /Documents/1/P/c.icc 1,1,0,0,0\"></Glyphs>"
                  "</Canvas></FixedPage>");
    // The second underscore does not come from the prefix "test_", so the name must continue with
    // an underscore of its own.
    EXPECT_NE(sheet_testing::NameOf(consumer.sent[0].Get()).find(L"test__"), std::wstring::npos);
}

// Width cannot be parsed and Height is absent; both reach OpenPage as 0, and the page is still
// sent rather than refused.
TEST(PageCanvas, MissingSizeReadsAsZero)
{
    RecordingConsumer consumer;
    const ComPtr<IFixedPage> page =
        consumer.MakePage(L"/p.fpage",
                          "<?xml version=\"1.0\"?><FixedPage xmlns=\"http://schemas.microsoft.com/xps/2005/06\" "
                          "Width=\"abc\"></FixedPage>");
    sheet::Sheet sheetPart(&consumer, L"test_", Media(ps::MediaSizeSchema::ISOA4), 1);
    sheetPart.AddPage(page.Get(), SizeCanvas());
    sheetPart.End();
    EXPECT_NE(sheet_testing::ReadMarkup(consumer.sent.at(0).Get()).find("Size=\"0x0\""), std::string::npos);
}

TEST(Sheet, AFailedSendFailsAndAnEmptySheetCanGoOutBlank)
{
    const ps::MediaSize& a4 = Media(ps::MediaSizeSchema::ISOA4);
    {
        RecordingConsumer consumer;
        consumer.sendResult = E_ACCESSDENIED;
        sheet::Sheet sheetPart(&consumer, L"test_", a4, 2);
        // A null page takes a cell without contributing any markup, which gives a sheet that has
        // nothing to draw.
        sheetPart.AddPage(nullptr, SizeCanvas());
        try
        {
            // The consumer's HRESULT has to come out of End unchanged inside the exception, so the
            // caller can tell why the send failed.
            sheetPart.End();
            ADD_FAILURE() << "the failed send went unnoticed";
        }
        catch (const base::exception::HresultError& error)
        {
            EXPECT_EQ(error.GetHresult(), E_ACCESSDENIED);
        }
    }
    {
        RecordingConsumer consumer;
        sheet::Sheet sheetPart(&consumer, L"test_", a4, 2);
        sheetPart.AddPage(nullptr, SizeCanvas());
        // With true the empty sheet is still sent, under a BlankPage name and without a Canvas
        // element.
        sheetPart.End(true);
        ASSERT_EQ(consumer.sent.size(), 1u);
        EXPECT_NE(sheet_testing::NameOf(consumer.sent[0].Get()).find(L"/BlankPage_page_"), std::wstring::npos);
        EXPECT_EQ(sheet_testing::ReadMarkup(consumer.sent[0].Get()).find("<Canvas"), std::string::npos);
    }
    {
        // Not ended: nothing goes out.
        RecordingConsumer consumer;
        {
            // The inner scope destroys the sheet while the consumer is still alive, so the check
            // after it also covers whatever the destructor does.
            sheet::Sheet sheetPart(&consumer, L"test_", a4, 2);
        }
        EXPECT_TRUE(consumer.sent.empty());
    }
}

TEST(Sheet, MalformedSourceFailsTheSheet)
{
    RecordingConsumer consumer;
    const ComPtr<IFixedPage> page = consumer.MakePage(L"/p.fpage", "<FixedPage><Path></FixedPage>");
    sheet::Sheet sheetPart(&consumer, L"test_", Media(ps::MediaSizeSchema::ISOA4), 1);
    // The unclosed Path is reported by AddPage itself, before End is ever called.
    EXPECT_THROW(sheetPart.AddPage(page.Get(), SizeCanvas()), base::exception::HresultError);
}

}  // namespace
