// A source page re-emitted into its cell: the Canvas that carries the placement and the page's own attributes,
// its resources, its references made absolute, and the border drawn over it.
#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include <atlbase.h>
#include <msxml6.h>
#include <wrl/client.h>

#include "NupLayouts.h"
#include "NupPlacement.h"
#include "NupSaxHandler.h"
#include "utility/SafeCoInit.h"

namespace
{

using Microsoft::WRL::ComPtr;
using tilecompose::NupLayouts;
using tilecompose::NupPlacement;
using tilecompose::NupSaxHandler;
using tilecompose::Rect;

// The comment, the line break inside the first Path, the page's size and its two boxes are there
// to be dropped; the language and the namespace have to survive. The references cover a parent
// folder and a bare file name.
const wchar_t kPage[] =
    L"<?xml version=\"1.0\"?><!-- a comment -->"
    L"<FixedPage xmlns=\"http://schemas.microsoft.com/xps/2005/06\" Width=\"816\" Height=\"1056\" xml:lang=\"en-US\""
    L" BleedBox=\"-10,-10,836,1076\" ContentBox=\"48,48,720,960\">"
    L"<FixedPage.Resources><ResourceDictionary Source=\"../Resources/dict.dict\"/></FixedPage.Resources>"
    L"<Path Data=\"M 0,0 L 10,10\" Fill=\"#FF000000\">\n</Path>"
    L"<Glyphs FontUri=\"../Resources/font.odttf\" UnicodeString=\"a &amp; &lt;b\" OriginX=\"10\" OriginY=\"20\"/>"
    L"<Path><Path.Fill><ImageBrush ImageSource=\"image.png\" Viewbox=\"0,0,1,1\"/></Path.Fill></Path>"
    L"</FixedPage>";

// The sheet's markup for the page placed at the index of a 4-up sheet.
std::string Reemit(std::int32_t index, bool border)
{
    // Declared first so that it is destroyed last: the COM pointers below must be released while
    // COM is still initialised.
    base::utility::SafeCoInit apartment(COINIT_MULTITHREADED);
    NupPlacement placement(2, NupLayouts::Find(4));
    std::ostringstream out;
    ComPtr<ISAXContentHandler> handler;
    // Attach takes over the reference that the new object starts with; assigning the pointer would
    // add a second one and leak the handler. The handler is given the addresses of the stream and
    // the placement, so both are declared before it and outlive it.
    handler.Attach(
        new NupSaxHandler(&out, L"/Documents/1/Pages/1.fpage", &placement, index, Rect{16, 16, 800, 1104}, border));
    ComPtr<ISAXXMLReader> reader;
    EXPECT_EQ(CoCreateInstance(CLSID_SAXXMLReader60, nullptr, CLSCTX_ALL, __uuidof(ISAXXMLReader),
                               reinterpret_cast<void**>(reader.ReleaseAndGetAddressOf())),
              S_OK);
    EXPECT_EQ(reader->putContentHandler(handler.Get()), S_OK);
    ATL::CComVariant input;
    input.vt = VT_BSTR;
    input.bstrVal = SysAllocString(kPage);
    EXPECT_EQ(reader->parse(input), S_OK);
    reader->putContentHandler(nullptr);
    return out.str();
}

TEST(NupSaxHandler, WritesThePageAsACanvasInItsCell)
{
    // Index 1 is the top right cell, which starts at 408,16. Half of the 16 unit margin is cut off
    // at each edge, giving the offsets 408 - 8 = 400 and 16 - 8 = 8. The parser hands over decoded
    // text, so the ampersand and the less-than sign must be escaped again. Empty elements come out
    // as a start and an end tag.
    const std::string markup = Reemit(1, false);
    EXPECT_EQ(markup,
              "<Canvas RenderTransform=\"0.5000,0.0000,0.0000,0.5000,400.00,8.00\""
              " xml:lang=\"en-US\" xmlns=\"http://schemas.microsoft.com/xps/2005/06\">"
              "<Canvas.Resources><ResourceDictionary Source=\"/Documents/1/Resources/dict.dict\"></ResourceDictionary>"
              "</Canvas.Resources>"
              "<Path Data=\"M 0,0 L 10,10\" Fill=\"#FF000000\"></Path>"
              "<Glyphs FontUri=\"/Documents/1/Resources/font.odttf\" UnicodeString=\"a &amp; &lt;b\" OriginX=\"10\""
              " OriginY=\"20\"></Glyphs>"
              "<Path><Path.Fill><ImageBrush ImageSource=\"/Documents/1/Pages/image.png\" Viewbox=\"0,0,1,1\">"
              "</ImageBrush></Path.Fill></Path>"
              "</Canvas>");
}

TEST(NupSaxHandler, TheBorderFollowsThePageSoThatItLiesOverIt)
{
    const std::string markup = Reemit(0, true);
    // The path stands after the closing Canvas tag, so it is in sheet coordinates and the page's
    // scale does not thin its line.
    const std::string kBorder =
        "</Canvas><Path Data=\"F1 M 16.00,16.00 L 408.00,16.00 408.00,560.00 16.00,560.00 16.00,16.00\""
        " Stroke=\"#ff000000\" StrokeThickness=\"0.5\" />";
    // Without this check the unsigned subtraction below would wrap on short markup.
    ASSERT_GE(markup.size(), kBorder.size());
    EXPECT_EQ(markup.substr(markup.size() - kBorder.size()), kBorder);
    // The first match must be the one in the tail, which proves that no border was written
    // earlier.
    EXPECT_EQ(markup.find("<Path Data=\"F1"), markup.size() - kBorder.size() + std::string("</Canvas>").size());
}

}  // namespace
