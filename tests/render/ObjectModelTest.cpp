// The object model: part names, pages and their resources, and that a page gives back what it was made from.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include <combaseapi.h>
#include <msopc.h>
#include <tesklayer/XpsOMLimits.h>
#include <tesklayer/XpsOMMarkup.h>
#include <xpsobjectmodel.h>

#include "TestPages.h"

namespace
{

using render_test::BuildPage;
using render_test::Bytes;
using render_test::ComPtr;
using render_test::FixedPageMarkup;
using render_test::ResourceKind;
using render_test::TestPage;
using render_test::ToBytes;

// Reads from the stream's present position and does not rewind, so a stream that was just written
// must be sought back to its start first. A failed read ends the loop like the end of the data
// does, and the caller sees it as bytes that are missing.
Bytes ReadAll(IStream* stream)
{
    Bytes bytes;
    std::byte chunk[4096];
    ULONG read = 0;
    // Read may deliver less than a full chunk and may report the end with S_FALSE, which SUCCEEDED
    // accepts, so only the count tells when to stop. Just the bytes delivered are appended.
    while (SUCCEEDED(stream->Read(chunk, sizeof chunk, &read)) && read > 0)
    {
        bytes.insert(bytes.end(), chunk, chunk + read);
    }
    return bytes;
}

std::wstring NameOf(IXpsOMPart* part)
{
    ComPtr<IOpcPartUri> uri;
    EXPECT_EQ(part->GetPartName(&uri), S_OK);
    BSTR text = nullptr;
    EXPECT_EQ(uri->GetRawUri(&text), S_OK);
    // GetRawUri hands over a BSTR that the caller must free, so the text is copied, by its stored
    // length, before SysFreeString.
    std::wstring name(text, SysStringLen(text));
    SysFreeString(text);
    return name;
}

TEST(ObjectModelTest, PartNamesMustBeAbsoluteAndConforming)
{
    ComPtr<IOpcFactory> factory;
    ASSERT_EQ(CoCreateInstance(CLSID_OpcFactory, nullptr, CLSCTX_INPROC_SERVER, IID_PPV_ARGS(&factory)), S_OK);
    // The refusals fall into three groups. A name without a leading slash, the empty one included,
    // is relative. A trailing slash names a directory. The rest do not conform: empty or dot
    // segments, a segment that ends in a dot, a backslash, a query or a fragment, a slash or
    // backslash hidden as %2F or %5c, and a percent sign without two hex digits. An escaped space
    // and letters beyond ASCII are fine.
    const struct
    {
        const wchar_t* name;
        HRESULT expected;
    } cases[] = {
        {L"/Documents/1/Pages/1.fpage", S_OK},  {L"/Resources/Fonts/7C3E2D2A-5B1F-4C6E-9A0D-1E2F3A4B5C6D.odttf", S_OK},
        {L"/R\u00e9sum\u00e9/a%20b.png", S_OK}, {L"Documents/1.fpage", OPC_E_RELATIVE_URI_REQUIRED},
        {L"", OPC_E_RELATIVE_URI_REQUIRED},     {L"/Documents/", OPC_E_PART_CANNOT_BE_DIRECTORY},
        {L"/a//b", OPC_E_NONCONFORMING_URI},    {L"/a/./b", OPC_E_NONCONFORMING_URI},
        {L"/a/../b", OPC_E_NONCONFORMING_URI},  {L"/a/b.", OPC_E_NONCONFORMING_URI},
        {L"/a\\b", OPC_E_NONCONFORMING_URI},    {L"/a?b", OPC_E_NONCONFORMING_URI},
        {L"/a#b", OPC_E_NONCONFORMING_URI},     {L"/a%2Fb", OPC_E_NONCONFORMING_URI},
        {L"/a%5cb", OPC_E_NONCONFORMING_URI},   {L"/a%4", OPC_E_NONCONFORMING_URI},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(render_test::Narrow(c.name));
        ComPtr<IOpcPartUri> uri;
        EXPECT_EQ(factory->CreatePartUri(c.name, &uri), c.expected);
        // The out pointer is set exactly when the call succeeds, so a refused name leaves no
        // half-made object behind.
        EXPECT_EQ(uri.Get() != nullptr, c.expected == S_OK);
    }

    // Names are compared without regard to the case of ASCII letters.
    ComPtr<IOpcPartUri> lower;
    ComPtr<IOpcPartUri> upper;
    ComPtr<IOpcPartUri> other;
    ComPtr<IOpcPartUri> rels;
    ASSERT_EQ(factory->CreatePartUri(L"/documents/1.fpage", &lower), S_OK);
    ASSERT_EQ(factory->CreatePartUri(L"/Documents/1.FPAGE", &upper), S_OK);
    ASSERT_EQ(factory->CreatePartUri(L"/Documents/2.fpage", &other), S_OK);
    ASSERT_EQ(factory->CreatePartUri(L"/Documents/_rels/1.fpage.rels", &rels), S_OK);
    // Starts at a value no check below accepts, so a call that left it untouched would be caught.
    INT order = 99;
    ASSERT_EQ(lower->ComparePartUri(upper.Get(), &order), S_OK);
    EXPECT_EQ(order, 0);
    ASSERT_EQ(lower->ComparePartUri(other.Get(), &order), S_OK);
    // The names differ first at 1 against 2, so the lower one sorts before the other and the
    // result is negative.
    EXPECT_LT(order, 0);
    // Starts as the opposite of the first answer expected, for the same reason as order above.
    BOOL isRelationships = TRUE;
    ASSERT_EQ(lower->IsRelationshipsPartUri(&isRelationships), S_OK);
    EXPECT_FALSE(isRelationships);
    // This name has both marks of a relationships part: it lies in a _rels folder and ends in
    // .rels.
    ASSERT_EQ(rels->IsRelationshipsPartUri(&isRelationships), S_OK);
    EXPECT_TRUE(isRelationships);
}

TEST(ObjectModelTest, PageKeepsItsMeasuresMarkupAndResources)
{
    TestPage page;
    // The spaces around the numbers of the bleed box are deliberate: the list must be parsed with
    // them, and Write must give them back unchanged.
    page.markup = FixedPageMarkup(816, 1056, "<Path Data=\"M 0,0 L 10,10\" Stroke=\"#FF000000\"/>",
                                  " BleedBox=\"-10, -10, 836 ,1076\" ContentBox=\"48,48,720,960\"");
    // The bytes are plain words, not real images, fonts or profiles. Building a page must
    // therefore not decode them. Only the dictionary is proper markup, as its root is checked when
    // it is made.
    page.resources = {
        {L"/Resources/a.png", ResourceKind::Image, ToBytes("png bytes"), XPS_IMAGE_TYPE_PNG},
        {L"/Resources/b.jpg", ResourceKind::Image, ToBytes("jpeg bytes"), XPS_IMAGE_TYPE_JPEG},
        {L"/Resources/p.icc", ResourceKind::ColorProfile, ToBytes("profile bytes")},
        {L"/Resources/f.ttf", ResourceKind::Font, ToBytes("font bytes")},
        {L"/Resources/d.dict", ResourceKind::Dictionary,
         ToBytes("<ResourceDictionary xmlns=\"http://schemas.microsoft.com/xps/2005/06\"/>")},
    };
    ComPtr<IXpsOMPage> built;
    ASSERT_EQ(BuildPage(page, built), S_OK);

    XPS_SIZE size{};
    XPS_RECT bleed{};
    XPS_RECT content{};
    ASSERT_EQ(built->GetPageDimensions(&size), S_OK);
    ASSERT_EQ(built->GetBleedBox(&bleed), S_OK);
    ASSERT_EQ(built->GetContentBox(&content), S_OK);
    EXPECT_EQ(size.width, 816);
    EXPECT_EQ(size.height, 1056);
    EXPECT_EQ(bleed.x, -10);
    // The four numbers of a box are x, y, width and height, so 1076 is a height and not a bottom
    // edge.
    EXPECT_EQ(bleed.height, 1076);
    EXPECT_EQ(content.x, 48);
    EXPECT_EQ(content.width, 720);
    EXPECT_EQ(NameOf(built.Get()), L"/Documents/1/Pages/1.fpage");

    // Write gives the markup back byte for byte.
    ComPtr<IStream> written;
    ASSERT_EQ(CreateStreamOnHGlobal(nullptr, TRUE, &written), S_OK);
    ASSERT_EQ(built->Write(written.Get(), FALSE), S_OK);
    // Write leaves the position behind the last byte, and ReadAll would find nothing there without
    // this seek.
    written->Seek(LARGE_INTEGER{0}, STREAM_SEEK_SET, nullptr);
    EXPECT_EQ(ReadAll(written.Get()), ToBytes(page.markup));

    // And so do the resources, each kind in its own collection, in order.
    ComPtr<ITeskXpsOMMarkupPart> parts;
    // The page's markup part interface is reached by QueryInterface on the page and leads to the
    // resources that were given to it.
    ASSERT_EQ(built->QueryInterface(IID_PPV_ARGS(&parts)), S_OK);
    ComPtr<IXpsOMPartResources> resources;
    ASSERT_EQ(parts->GetPartResources(&resources), S_OK);
    ComPtr<IXpsOMImageResourceCollection> images;
    ASSERT_EQ(resources->GetImageResources(&images), S_OK);
    UINT count = 0;
    ASSERT_EQ(images->GetCount(&count), S_OK);
    // Two of the five resources are images. This is an ASSERT because the code below relies on
    // there being an image at index 1.
    ASSERT_EQ(count, 2u);
    ComPtr<IXpsOMImageResource> image;
    // Index 1 is the second image of the list above, so the JPEG type shows that the order was
    // kept.
    ASSERT_EQ(images->GetAt(1, &image), S_OK);
    XPS_IMAGE_TYPE type{};
    ASSERT_EQ(image->GetImageType(&type), S_OK);
    EXPECT_EQ(type, XPS_IMAGE_TYPE_JPEG);
    ComPtr<IStream> imageBytes;
    ASSERT_EQ(image->GetStream(&imageBytes), S_OK);
    EXPECT_EQ(ReadAll(imageBytes.Get()), ToBytes("jpeg bytes"));
    // Every stream starts afresh.
    ASSERT_EQ(image->GetStream(&imageBytes), S_OK);
    EXPECT_EQ(ReadAll(imageBytes.Get()), ToBytes("jpeg bytes"));
    // Valid indices end at count - 1. Passing &image also lets go of the image held so far, so it
    // has to be fetched again before its next use.
    EXPECT_EQ(images->GetAt(2, &image), E_BOUNDS);

    ComPtr<IOpcPartUri> wanted;
    ComPtr<IXpsOMObjectFactory> factory;
    ASSERT_EQ(CoCreateInstance(CLSID_XpsOMObjectFactory, nullptr, CLSCTX_INPROC_SERVER, IID_PPV_ARGS(&factory)), S_OK);
    // The name is looked up in capitals, and the part found still answers with the spelling it was
    // made with.
    ASSERT_EQ(factory->CreatePartUri(L"/RESOURCES/A.PNG", &wanted), S_OK);
    ASSERT_EQ(images->GetByPartName(wanted.Get(), &image), S_OK);
    // S_OK alone is not taken to mean that a part was found, so the pointer is checked before it
    // is used.
    ASSERT_NE(image.Get(), nullptr);
    EXPECT_EQ(NameOf(image.Get()), L"/Resources/a.png");

    ComPtr<IXpsOMRemoteDictionaryResourceCollection> dictionaries;
    ASSERT_EQ(resources->GetRemoteDictionaryResources(&dictionaries), S_OK);
    ComPtr<IXpsOMRemoteDictionaryResource> dictionary;
    ASSERT_EQ(dictionaries->GetAt(0, &dictionary), S_OK);
    ComPtr<ITeskXpsOMMarkupPart> dictionaryMarkup;
    ASSERT_EQ(dictionary->QueryInterface(IID_PPV_ARGS(&dictionaryMarkup)), S_OK);
    ComPtr<IStream> markup;
    ASSERT_EQ(dictionaryMarkup->GetMarkup(&markup), S_OK);
    // Entry 4 is the dictionary in the list above. Its markup too comes back byte for byte.
    EXPECT_EQ(ReadAll(markup.Get()), page.resources[4].bytes);
    // A dictionary made with the page's resources holds what they held then, but not the set it joined: that
    // would be a reference cycle, and the page would never be freed.
    ComPtr<IXpsOMPartResources> dictionaryResources;
    ASSERT_EQ(dictionaryMarkup->GetPartResources(&dictionaryResources), S_OK);
    // Two sets that differ as objects may still share their members: the lookup below must find
    // the very same image object as the page's set, not a copy. The dictionary comes last in the
    // list, so the images were already there when it was made.
    EXPECT_NE(dictionaryResources.Get(), resources.Get());
    ComPtr<IXpsOMImageResourceCollection> knownImages;
    ASSERT_EQ(dictionaryResources->GetImageResources(&knownImages), S_OK);
    ComPtr<IXpsOMImageResource> known;
    ASSERT_EQ(knownImages->GetByPartName(wanted.Get(), &known), S_OK);
    EXPECT_EQ(known.Get(), image.Get());
}

TEST(ObjectModelTest, ObfuscatedFontsAreKeptRestored)
{
    Bytes font(64);
    for (std::size_t i = 0; i < font.size(); ++i)
    {
        font[i] = std::byte(i);
    }
    // The key of this name is its GUID's bytes last to first: 0xEF, 0xCD, ... 0x01, 0x23 ... and so on.
    const std::wstring name = L"/Resources/{01234567-89AB-CDEF-0123-456789ABCDEF}.odttf";
    // The bytes stand in the order in which the name spells them, and the loop below turns that
    // order round.
    const std::uint8_t guid[16] = {0x01, 0x23, 0x45, 0x67, 0x89, 0xAB, 0xCD, 0xEF,
                                   0x01, 0x23, 0x45, 0x67, 0x89, 0xAB, 0xCD, 0xEF};
    Bytes obfuscated = font;
    for (std::size_t i = 0; i < 32; ++i)
    {
        // Byte 0 is combined with guid[15] = 0xEF and byte 15 with guid[0] = 0x01, and at byte 16
        // the key starts over. XOR undoes itself, so the same step with the same key restores the
        // font.
        obfuscated[i] ^= std::byte(guid[15 - i % 16]);
    }
    TestPage page;
    page.markup = FixedPageMarkup(100, 100, "");
    page.resources = {{name, ResourceKind::Font, obfuscated, XPS_IMAGE_TYPE_PNG, XPS_FONT_EMBEDDING_OBFUSCATED, true}};
    ComPtr<IXpsOMPage> built;
    ASSERT_EQ(BuildPage(page, built), S_OK);
    ComPtr<ITeskXpsOMMarkupPart> parts;
    ASSERT_EQ(built->QueryInterface(IID_PPV_ARGS(&parts)), S_OK);
    ComPtr<IXpsOMPartResources> resources;
    ASSERT_EQ(parts->GetPartResources(&resources), S_OK);
    ComPtr<IXpsOMFontResourceCollection> fonts;
    ASSERT_EQ(resources->GetFontResources(&fonts), S_OK);
    ComPtr<IXpsOMFontResource> resource;
    ASSERT_EQ(fonts->GetAt(0, &resource), S_OK);
    ComPtr<IStream> stream;
    ASSERT_EQ(resource->GetStream(&stream), S_OK);
    EXPECT_EQ(ReadAll(stream.Get()), font);
    XPS_FONT_EMBEDDING embedding{};
    ASSERT_EQ(resource->GetEmbeddingOption(&embedding), S_OK);
    EXPECT_EQ(embedding, XPS_FONT_EMBEDDING_OBFUSCATED);

    // A font to be obfuscated needs a GUID for a name.
    page.resources[0].name = L"/Resources/Font.odttf";
    // The key is derived from the name, so without a GUID in it there is nothing to restore the
    // font with.
    EXPECT_EQ(BuildPage(page, built), XPS_E_INVALID_OBFUSCATED_FONT_URI);
    page.resources[0].obfuscated = false;
    page.resources[0].embedding = XPS_FONT_EMBEDDING_RESTRICTED;
    // The embedding option decides this on its own: a restricted font needs a GUID name even when
    // its bytes are passed as plain. Only the normal option accepts the simple name.
    EXPECT_EQ(BuildPage(page, built), XPS_E_INVALID_OBFUSCATED_FONT_URI);
    page.resources[0].embedding = XPS_FONT_EMBEDDING_NORMAL;
    EXPECT_EQ(BuildPage(page, built), S_OK);
}

// Little-endian UTF-16 with a byte order mark, of ASCII text.
std::string Utf16(const std::string& text)
{
    // The string is used as a row of bytes: FF FE first, then each character followed by its zero
    // high byte, so that < becomes 3C 00. The zero is appended as a char, since a "\0" literal
    // would count as empty text and add nothing.
    std::string wide = "\xFF\xFE";
    for (const char c : text)
    {
        wide += c;
        wide += '\0';
    }
    return wide;
}

TEST(ObjectModelTest, MarkupThatIsNoProperPageIsRefused)
{
    const std::string xps = "xmlns=\"http://schemas.microsoft.com/xps/2005/06\"";
    // Markup that is no FixedPage at all gives XPS_E_INVALID_MARKUP, and this covers bad XML, a
    // foreign or missing namespace and any DTD. A proper root with a bad measure gets the error of
    // that measure: page size, bleed box or content box. Both the XPS and the OpenXPS namespace
    // are accepted.
    const struct
    {
        const char* what;
        std::string markup;
        HRESULT expected;
    } cases[] = {
        {"OpenXPS namespace", "<FixedPage xmlns=\"http://schemas.openxps.org/oxps/v1.0\" Width=\"5\" Height=\"5\"/>",
         S_OK},
        {"UTF-16 with a byte order mark", Utf16("<FixedPage " + xps + " Width=\"5\" Height=\"5\"/>"), S_OK},
        {"not well-formed", "<FixedPage " + xps + " Width=\"5\" Height=\"5\"><Path></FixedPage>", XPS_E_INVALID_MARKUP},
        {"empty", "", XPS_E_INVALID_MARKUP},
        {"another root", "<Canvas " + xps + "/>", XPS_E_INVALID_MARKUP},
        {"no namespace", "<FixedPage Width=\"5\" Height=\"5\"/>", XPS_E_INVALID_MARKUP},
        {"a DTD", "<!DOCTYPE FixedPage [<!ENTITY e \"x\">]><FixedPage " + xps + " Width=\"5\" Height=\"5\"/>",
         XPS_E_INVALID_MARKUP},
        {"no height", "<FixedPage " + xps + " Width=\"5\"/>", XPS_E_INVALID_PAGE_SIZE},
        {"width 0", "<FixedPage " + xps + " Width=\"0\" Height=\"5\"/>", XPS_E_INVALID_PAGE_SIZE},
        {"width not a number", "<FixedPage " + xps + " Width=\"5cm\" Height=\"5\"/>", XPS_E_INVALID_PAGE_SIZE},
        {"bleed box of three numbers", "<FixedPage " + xps + " Width=\"5\" Height=\"5\" BleedBox=\"0,0,5\"/>",
         XPS_E_INVALID_BLEED_BOX},
        {"content box of negative size", "<FixedPage " + xps + " Width=\"5\" Height=\"5\" ContentBox=\"0,0,-1,5\"/>",
         XPS_E_INVALID_CONTENT_BOX},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        TestPage page;
        page.markup = c.markup;
        ComPtr<IXpsOMPage> built;
        EXPECT_EQ(BuildPage(page, built), c.expected);
        // Only an accepted page can be asked for its boxes; after a refusal there is nothing to
        // query.
        if (c.expected == S_OK)
        {
            XPS_RECT box{};
            ASSERT_EQ(built->GetBleedBox(&box), S_OK);
            EXPECT_EQ(box.width, 5);  // the page's size, where no box is given
        }
    }

    TestPage page;
    page.markup = FixedPageMarkup(10, 10, "");
    // The page itself is sound here. Its dictionary is well-formed and in the right namespace, but
    // has the wrong root, and that alone makes the build fail.
    page.resources = {{L"/d.dict", ResourceKind::Dictionary, ToBytes("<Canvas " + xps + "/>")}};
    ComPtr<IXpsOMPage> built;
    EXPECT_EQ(BuildPage(page, built), XPS_E_INVALID_MARKUP);
}

// What the object model holds whole it reads no further than its limit, whatever the stream holds.
TEST(ObjectModelTest, PartsPastTheirLimitsAreRefused)
{
    ComPtr<IXpsOMObjectFactory> factory;
    ASSERT_EQ(CoCreateInstance(CLSID_XpsOMObjectFactory, nullptr, CLSCTX_INPROC_SERVER, IID_PPV_ARGS(&factory)), S_OK);
    ComPtr<IOpcPartUri> name;
    ASSERT_EQ(factory->CreatePartUri(L"/Resources/part", &name), S_OK);
    const std::string page = "<FixedPage xmlns=\"http://schemas.microsoft.com/xps/2005/06\" Width=\"5\" Height=\"5\">";
    // Each entry ties a limit to a call that makes a part of that kind and to the error expected
    // past the limit. The lambdas capture factory and name by reference, so both must outlive the
    // table. Markup that is too long counts as invalid markup, while fonts and profiles report a
    // file that is too large.
    const struct
    {
        const char* what;
        std::size_t limit;
        std::function<HRESULT(IStream*)> create;
        HRESULT refused;
    } kinds[] = {
        {"page markup", tesklayer::kMaxMarkupBytes,
         [&](IStream* stream)
         {
             // The part made is local to the lambda and goes when it returns, so a large one is
             // not kept while the next is tried.
             ComPtr<IXpsOMPage> made;
             return factory->CreatePageFromStream(stream, name.Get(), nullptr, FALSE, &made);
         },
         XPS_E_INVALID_MARKUP},
        {"font", tesklayer::kMaxFontBytes,
         [&](IStream* stream)
         {
             ComPtr<IXpsOMFontResource> made;
             return factory->CreateFontResource(stream, XPS_FONT_EMBEDDING_NORMAL, name.Get(), FALSE, &made);
         },
         HRESULT_FROM_WIN32(ERROR_FILE_TOO_LARGE)},
        {"colour profile", tesklayer::kMaxColorProfileBytes,
         [&](IStream* stream)
         {
             ComPtr<IXpsOMColorProfileResource> made;
             return factory->CreateColorProfileResource(stream, name.Get(), &made);
         },
         HRESULT_FROM_WIN32(ERROR_FILE_TOO_LARGE)},
    };
    // A page that goes on in white space, size bytes in all: what fits one kind passes the next, and the object
    // model takes any kind of part from it.
    const auto streamOf = [&](std::size_t size)
    {
        // 12 is the length of the closing tag, so start tag, spaces and closing tag add up to
        // exactly size bytes. The size must be no less than the two tags together, or the unsigned
        // subtraction would wrap to a huge count.
        std::string bytes = page + std::string(size - page.size() - 12, ' ') + "</FixedPage>";
        ComPtr<IStream> stream;
        EXPECT_EQ(CreateStreamOnHGlobal(nullptr, TRUE, &stream), S_OK);
        ULONG written = 0;
        EXPECT_EQ(stream->Write(bytes.data(), ULONG(bytes.size()), &written), S_OK);
        bytes = {};
        // The object model is to read from the first byte, but writing has left the position at
        // the end.
        stream->Seek(LARGE_INTEGER{0}, STREAM_SEEK_SET, nullptr);
        return stream;
    };
    for (const auto& kind : kinds)
    {
        SCOPED_TRACE(kind.what);
        // One byte over the limit is refused and exactly the limit is accepted, so the limit
        // itself is still allowed. The stream is a temporary that lives to the end of the full
        // expression, which keeps the raw pointer valid during the call.
        EXPECT_EQ(kind.create(streamOf(kind.limit + 1).Get()), kind.refused);
        EXPECT_EQ(kind.create(streamOf(kind.limit).Get()), S_OK);
    }
}

}  // namespace
