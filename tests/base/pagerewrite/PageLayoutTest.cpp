// The page re-emitted under a turn, a scale or a fit: its attributes, its boxes, its Canvas and what is dropped.
#include <array>
#include <limits>
#include <sstream>
#include <stdexcept>

#include <gtest/gtest.h>

#include "RewriteFixture.h"
#include "xps/pagerewrite/BlankPageBuildSaxHandler.h"
#include "xps/pagerewrite/FixedPageSaxHandlerBase.h"
#include "xps/pagerewrite/PageTransform.h"
#include "xps/pagerewrite/SafeGdiplus.h"
#include "xps/pagerewrite/XmlTagStacker.h"

namespace rewrite_testing
{
namespace
{

using base::xps::FixedPageSaxHandlerBase;

// Starts with a space because it is joined straight onto the last attribute. Page() puts the
// declaration first, but the rewritten start tag is expected to carry it after Height, Width and
// the other attributes.
const char kXpsNamespace[] = " xmlns=\"http://schemas.microsoft.com/xps/2005/06\"";

// Each expected matrix maps a point (x, y) to (m11*x + m21*y + dx, m12*x + m22*y + dy). At 90
// degrees that is (1056 - y, x), so the source's bottom left corner (0, 1056) lands on the new
// origin and the sheet becomes 1056 wide and 816 high. The offsets are what brings the turned page
// back to coordinates from zero upwards.
TEST(PageLayout, TurnsThePageAndWrapsItsContentInACanvas)
{
    const struct
    {
        float angle;
        const char* size;
        const char* transform;
    } kTurns[] = {
        {0, "Height=\"1056.00\" Width=\"816.00\"", "1.0000,0.0000,0.0000,1.0000,0.00,0.00"},
        {90, "Height=\"816.00\" Width=\"1056.00\"", "0.0000,1.0000,-1.0000,0.0000,1056.00,0.00"},
        {180, "Height=\"1056.00\" Width=\"816.00\"", "-1.0000,0.0000,0.0000,-1.0000,816.00,1056.00"},
        {270, "Height=\"816.00\" Width=\"1056.00\"", "0.0000,-1.0000,1.0000,0.0000,0.00,816.00"},
    };
    // Width stands before Height here, yet the output has Height first: the order is the writer's
    // own. The xml:lang attribute shows that attributes without a part in the layout pass through
    // unchanged.
    const std::string page =
        Page("Width=\"816\" Height=\"1056\" xml:lang=\"en-US\"", "<Path Fill=\"#FF000000\" Data=\"M 0,0 L 9,9\"/>");
    for (const auto& turn : kTurns)
    {
        Layout layout;
        layout.angle = turn.angle;
        // The whole output is compared, so a change in the number of decimals, the attribute order
        // or the form of empty elements shows up here. An empty Path comes out as a start and an
        // end tag.
        EXPECT_EQ(RewriteLayout(page, layout),
                  std::string(kDeclaration) + "<FixedPage " + turn.size + " xml:lang=\"en-US\"" + kXpsNamespace +
                      "><Canvas RenderTransform=\"" + turn.transform +
                      "\"><Path Fill=\"#FF000000\" Data=\"M 0,0 L 9,9\"></Path></Canvas></FixedPage>")
            << "angle " << turn.angle;
    }
}

// A property element is named after its owner. Once the content sits in the added Canvas,
// FixedPage.Resources has to become Canvas.Resources, or the resources would belong to the wrong
// element. The processing instruction, the loose text, the comment and the blanks disappear, while
// the page's own Canvas stays nested inside the added one.
TEST(PageLayout, KeepsOnlyElementsAndMovesTheResourcesToTheCanvas)
{
    const std::string page = Page("Width=\"100\" Height=\"200\"",
                                  "<?keep me?>text<!-- note --><FixedPage.Resources><ResourceDictionary "
                                  "Source=\"/r.dict\"/></FixedPage.Resources>"
                                  "<Canvas Name=\"c\" Opacity=\"0.5\">  <Path Data=\"M 1,1\"/></Canvas>");
    EXPECT_EQ(RewriteLayout(page),
              std::string(kDeclaration) + "<FixedPage Height=\"200.00\" Width=\"100.00\"" + kXpsNamespace +
                  "><Canvas RenderTransform=\"1.0000,0.0000,0.0000,1.0000,0.00,0.00\"><Canvas.Resources>"
                  "<ResourceDictionary Source=\"/r.dict\"></ResourceDictionary></Canvas.Resources>"
                  "<Canvas Name=\"c\" Opacity=\"0.5\"><Path Data=\"M 1,1\"></Path></Canvas></Canvas></FixedPage>");
}

// This page declares no default namespace, only x. An added Canvas without the prefix would be in
// no namespace at all, so both it and the renamed resources element must take over the x of the
// root.
TEST(PageLayout, NamesTheCanvasWithThePagesPrefix)
{
    const std::string page =
        "<x:FixedPage xmlns:x=\"http://schemas.microsoft.com/xps/2005/06\" Width=\"1\" Height=\"2\">"
        "<x:FixedPage.Resources/><x:Path/></x:FixedPage>";
    EXPECT_EQ(RewriteLayout(page), std::string(kDeclaration) +
                                       "<x:FixedPage Height=\"2.00\" Width=\"1.00\" "
                                       "xmlns:x=\"http://schemas.microsoft.com/xps/2005/06\"><x:Canvas "
                                       "RenderTransform=\"1.0000,0.0000,0.0000,1.0000,0.00,0.00\"><x:Canvas.Resources>"
                                       "</x:Canvas.Resources><x:Path></x:Path></x:Canvas></x:FixedPage>");
}

TEST(PageLayout, EscapesEveryAttributeValueSoThatThePageStaysWellFormed)
{
    // A link with an ampersand, text with markup characters and a value with a tab and a line end.
    const std::string page =
        Page("Width=\"10\" Height=\"10\"",
             "<Canvas FixedPage.NavigateUri=\"http://example.com/?a=1&amp;b=2\">"
             "<Glyphs UnicodeString=\"a&amp;b&lt;c&gt;&quot;&apos;\" Name=\"x&#9;y&#10;z&#13;\"/></Canvas>");
    const std::string once = RewriteLayout(page);
    // The parser hands over the value with a plain ampersand. Writing it back without &amp; would
    // leave markup that no longer parses.
    EXPECT_NE(once.find("FixedPage.NavigateUri=\"http://example.com/?a=1&amp;b=2\""), std::string::npos) << once;
    EXPECT_NE(once.find("UnicodeString=\"a&amp;b&lt;c&gt;&quot;&apos;\""), std::string::npos) << once;
    // A literal tab or line end in an attribute is read back as a space by XML's value
    // normalisation, so these three must leave as character references. The input has them in
    // decimal, the output in hexadecimal: &#10; becomes &#xA;.
    EXPECT_NE(once.find("Name=\"x&#x9;y&#xA;z&#xD;\""), std::string::npos) << once;
    // What was written parses again and carries the same values: a second pass only adds its own Canvas.
    const std::string twice = RewriteLayout(once);
    // With no turn and a scale of 1 the added Canvas carries the identity matrix, so both passes
    // write exactly this tag and it can serve as a landmark in the text.
    const std::string canvas = "<Canvas RenderTransform=\"1.0000,0.0000,0.0000,1.0000,0.00,0.00\">";
    const std::string ends = "</Canvas></FixedPage>";
    // Offset just behind the first added Canvas. Everything before it, from the declaration to the
    // page's start tag, must be the same after the second pass.
    const std::size_t head = once.find(canvas) + canvas.size();
    // Cuts out what lies between the added Canvas and the two closing tags, that is the page's own
    // content with its escapes.
    const std::string content = once.substr(head, once.size() - head - ends.size());
    EXPECT_EQ(twice, once.substr(0, head) + canvas + content + "</Canvas>" + ends);
}

// A box is left, top, width and height. ContentBox 10,20,700,900 spans (10, 20) to (710, 920);
// under the 90 degree mapping (1056 - y, x) its left edge is 1056 - 920 = 136 and its top is 10,
// with width and height swapped. At 270 degrees the mapping is (y, 816 - x), so the top becomes
// 816 - 710 = 106. The dropped boxes are a content box starting left of the page, a bleed box 800
// wide on a page of 816, and one with three numbers; none of them makes the conversion fail.
TEST(PageLayout, BoxesFollowTheTurnedPageOrAreDropped)
{
    const struct
    {
        float angle;
        const char* box;
        const char* written;  // nullptr: dropped
    } kBoxes[] = {
        {0, "BleedBox=\"-10,-10,836,1076\"", "BleedBox=\"-10.00,-10.00,836.00,1076.00\""},
        {0, "ContentBox=\"48,48,720,960\"", "ContentBox=\"48.00,48.00,720.00,960.00\""},
        {0, "ContentBox=\"-1,48,720,960\"", nullptr},
        {0, "BleedBox=\"0,0,800,1056\"", nullptr},
        {0, "BleedBox=\"1,2,3\"", nullptr},
        // Turned by 90 degrees, a box names the region its corners move to, not its source corner.
        {90, "ContentBox=\"10,20,700,900\"", "ContentBox=\"136.00,10.00,900.00,700.00\""},
        {90, "BleedBox=\"-10,-10,836,1076\"", "BleedBox=\"-10.00,-10.00,1076.00,836.00\""},
        {270, "ContentBox=\"10,20,700,900\"", "ContentBox=\"20.00,106.00,900.00,700.00\""},
    };
    for (const auto& box : kBoxes)
    {
        Layout layout;
        layout.angle = box.angle;
        const std::string written =
            RewriteLayout(Page(std::string("Width=\"816\" Height=\"1056\" ") + box.box, ""), layout);
        // The attribute's name alone, such as BleedBox. Looking for the name instead of the full
        // text proves that a dropped box is gone altogether and not just written with other
        // numbers.
        const std::string key = std::string(box.box).substr(0, std::string(box.box).find('='));
        if (box.written)
        {
            EXPECT_NE(written.find(box.written), std::string::npos)
                << box.box << " at " << box.angle << ": " << written;
        }
        else
        {
            EXPECT_EQ(written.find(key), std::string::npos) << box.box << ": " << written;
        }
    }
}

TEST(PageLayout, FitsThePageIntoTheMarginsOfAnOutputPaper)
{
    // Half size into an area with 10 units of margin all round: the page becomes the area's paper, 300 by 400.
    Layout layout;
    // The page of 600 by 800 comes to 300 by 400 at half size, which is also 290 + 10 by 390 + 10
    // from the margins. The expected offset of 5 equals the margin of 10 times the scale of 0.5.
    layout.scale = 0.5F;
    layout.fit = true;
    layout.margins = {10, 10, 290, 390};
    const std::string written = RewriteLayout(Page("Width=\"600\" Height=\"800\"", ""), layout);
    EXPECT_NE(written.find("<FixedPage Height=\"400.00\" Width=\"300.00\""), std::string::npos) << written;
    EXPECT_NE(written.find("RenderTransform=\"0.5000,0.0000,0.0000,0.5000,5.00,5.00\""), std::string::npos) << written;
}

// Runs with and without fit, because the size is required on both paths. The target must stay
// unclosed after the failure; Rewrite() expects a closed target only after a conversion that
// succeeded.
TEST(PageLayout, RefusesAPageWithoutSizeAndLeavesTheTargetOpen)
{
    for (const bool fit : {false, true})
    {
        testing_support::MemoryReadStream source(Page("Width=\"816\"", "<Path Data=\"M 0,0\"/>"));
        testing_support::MemoryWriteStream target;
        Layout layout;
        layout.fit = fit;
        MemoryConvertor convertor(&source, &target, LayoutHandler(layout));
        try
        {
            convertor.Convert();
            ADD_FAILURE() << "a page without Height was rewritten";
        }
        catch (const std::logic_error& error)
        {
            // The message is compared as a whole, so any change to its wording, down to a single
            // letter, fails here.
            EXPECT_STREQ(error.what(), "FixedPage Hegiht/Width attribute is required by XPS.");
        }
        EXPECT_FALSE(target.closed);
    }
}

// The root is a Canvas in the right namespace, so it is the element's name that is refused. Both
// handlers must do so, not only the one for layouts. The lambda is wrapped in HandlerFactory
// because the items of a braced list in a range-based for must share one type.
TEST(PageLayout, RefusesMarkupThatIsNoPage)
{
    for (const HandlerFactory& factory :
         {LayoutHandler({}), HandlerFactory(
                                 [](std::ostream* pStream)
                                 {
                                     Microsoft::WRL::ComPtr<ISAXContentHandler> p;
                                     // Attach takes over the reference the new object starts with.
                                     // Assigning the raw pointer would add a second one, and the
                                     // handler would never be freed.
                                     p.Attach(new base::xps::BlankPageBuildSaxHandler(pStream));
                                     return p;
                                 })})
    {
        testing_support::MemoryReadStream source("<Canvas xmlns=\"http://schemas.microsoft.com/xps/2005/06\"/>");
        testing_support::MemoryWriteStream target;
        MemoryConvertor convertor(&source, &target, factory);
        EXPECT_THROW(convertor.Convert(), std::runtime_error);
        EXPECT_FALSE(target.closed);
    }
}

TEST(PageLayout, FailsWhenTheMarkupCannotBeWrittenInFull)
{
    testing_support::MemoryReadStream source(Page("Width=\"816\" Height=\"1056\"", "<Path Data=\"M 0,0\"/>"));
    testing_support::MemoryWriteStream target;
    // The XML declaration alone takes 38 bytes, so a limit of 60 falls inside the page's own start
    // tag, well before the Path.
    target.capacity = 60;
    MemoryConvertor convertor(&source, &target, LayoutHandler({}));
    EXPECT_THROW(convertor.Convert(), std::runtime_error);
    EXPECT_FALSE(target.closed) << "a part with half its markup must keep its old markup";
}

// The convertor only stores the factory when it is made, so the handler with the bad scale comes
// into being during Convert() and the exception surfaces there. A plain std::logic_error would not
// pass: the type must be std::invalid_argument or derive from it.
TEST(PageLayout, RefusesAScaleThatWouldMakeThePageVanishOrSpread)
{
    for (const float scale : {0.0F, std::numeric_limits<float>::infinity(), std::numeric_limits<float>::quiet_NaN()})
    {
        Layout layout;
        layout.scale = scale;
        testing_support::MemoryReadStream source(Page("Width=\"816\" Height=\"1056\"", ""));
        testing_support::MemoryWriteStream target;
        MemoryConvertor convertor(&source, &target, LayoutHandler(layout));
        EXPECT_THROW(convertor.Convert(), std::invalid_argument) << scale;
        // Whatever reached the target before the refusal must not contain a number that no XPS
        // reader could parse.
        EXPECT_EQ(target.bytes.find("nan"), std::string::npos);
        EXPECT_EQ(target.bytes.find("inf"), std::string::npos);
    }
}

// A turn by 90 degrees computed in floating point leaves tiny remainders instead of zeros. Rounded
// to four decimals, -4.4e-8 would print as -0.0000, so the expected text also pins that the sign
// is lost. The offsets have two decimals, which turns 0.0004 into 0.00.
TEST(PageTransform, WritesResiduesOfSinesAsZero)
{
    // Declared ahead of the matrix so that it is destroyed after it: the matrix needs the library
    // running for its whole life.
    const base::utility::SafeGdiplus gdiplus;
    base::utility::Matrix matrix;
    matrix.SetElements({6.1e-17F, 1, -1, -4.4e-8F, 1056, 0.0004F});
    EXPECT_EQ(base::xps::FormatRenderTransform(matrix),
              L"RenderTransform=\"0.0000,1.0000,-1.0000,0.0000,1056.00,0.00\"");
}

TEST(SafeGdiplus, StartsOnceForAllUsersAndStopsWithTheLast)
{
    // Counts are compared with this starting value, so the first checks hold even if something
    // else in the process already uses the library. The final checks on a stopped library need it
    // to be zero.
    const unsigned int before = base::utility::SafeGdiplus::GetUserCount();
    {
        const base::utility::SafeGdiplus first;
        const base::utility::SafeGdiplus second;
        EXPECT_EQ(base::utility::SafeGdiplus::GetUserCount(), before + 2);
        // Destroyed before first and second, as locals go in reverse order, and so still under a
        // running library.
        base::utility::Matrix matrix;
        matrix.Rotate(90);
        std::array<float, 6> elements{};
        EXPECT_TRUE(matrix.GetElements(elements));
        EXPECT_EQ(matrix.GetLastStatus(), Gdiplus::Ok);
    }
    EXPECT_EQ(base::utility::SafeGdiplus::GetUserCount(), before);
    // With the library stopped a matrix cannot even be made, and the page transform says so.
    base::utility::Matrix stopped;
    EXPECT_NE(stopped.GetLastStatus(), Gdiplus::Ok);
    EXPECT_THROW(base::xps::FormatRenderTransform(stopped), std::logic_error);
}

// The text of a box gives width and height, but the parsed Box holds edges: 1,2,3,4 becomes right
// 1 + 3 = 4 and bottom 2 + 4 = 6. Leading blanks are skipped, and an empty field between two
// commas does not count as a value.
TEST(HandlerBase, BoxTextAndAttributeOrder)
{
    const struct
    {
        const wchar_t* text;
        base::xps::Box box;
    } kBoxes[] = {
        {L"0,0,816,1056", {0, 0, 816, 1056}},
        {L"  1,2,3,4", {1, 2, 4, 6}},
        {L"1,,2,3,4", {1, 2, 4, 6}},
    };
    for (const auto& entry : kBoxes)
    {
        const base::xps::Box box = FixedPageSaxHandlerBase::ParseBox(entry.text);
        EXPECT_EQ(box.left, entry.box.left);
        EXPECT_EQ(box.top, entry.box.top);
        EXPECT_EQ(box.right, entry.box.right);
        EXPECT_EQ(box.bottom, entry.box.bottom);
    }
    // One value too few and one too many; extra numbers are an error and not ignored.
    for (const wchar_t* wrong : {L"1,2,3", L"1,2,3,4,5"})
    {
        try
        {
            FixedPageSaxHandlerBase::ParseBox(wrong);
            ADD_FAILURE() << "parsed a box of the wrong count";
        }
        catch (const std::invalid_argument& error)
        {
            // Only part of the message is looked for, so text around it may change.
            EXPECT_NE(std::string(error.what()).find("the value comma deliminated should consist 4 value."),
                      std::string::npos);
        }
    }
    EXPECT_THROW(FixedPageSaxHandlerBase::ParseBox(L""), std::invalid_argument);
    // Given in a different order, the attributes come out as Height, Width, xml:lang. Each one
    // brings its own leading space, so the result can follow an element name directly.
    EXPECT_EQ(FixedPageSaxHandlerBase::FormatAttributeMap({{L"xml:lang", L"en"}, {L"Width", L"1"}, {L"Height", L"2"}}),
              L" Height=\"2\" Width=\"1\" xml:lang=\"en\"");
}

// Writes what the stacker writes into a string.
TEST(XmlTagStacker, WritesEndTagsNewestFirst)
{
    // Declared outside the block because the stacker still writes to it while being destroyed.
    std::ostringstream out;
    {
        base::xml::XmlTagStacker stacker(&out);
        EXPECT_TRUE(out.str().empty());
        // Accepts a complete start tag with attributes as well as a bare name. Outer blanks are
        // trimmed, and the end tag later uses the name alone.
        stacker.Push("  <Canvas Name=\"a\">  ");
        stacker.Push("Path");
        // A start-only tag is held back: nothing appears until Pop() writes it, and no end tag
        // ever follows. The string two lines down still lacks it for that reason.
        stacker.PushStartOnly("Canvas.Resources");
        EXPECT_EQ(out.str(), "<Canvas Name=\"a\"><Path>");
        EXPECT_TRUE(stacker.Pop());
        EXPECT_EQ(out.str(), "<Canvas Name=\"a\"><Path><Canvas.Resources>");
    }
    // Leaving the block popped the two remaining entries, Path before Canvas.
    EXPECT_EQ(out.str(), "<Canvas Name=\"a\"><Path><Canvas.Resources></Path></Canvas>");
    std::ostringstream empty;
    base::xml::XmlTagStacker stacker(&empty);
    // Popping with nothing on the stack is no error; it returns false and writes nothing.
    EXPECT_FALSE(stacker.Pop());
    EXPECT_TRUE(empty.str().empty());
}

}  // namespace
}  // namespace rewrite_testing
