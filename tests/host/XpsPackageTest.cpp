// The package reader and writer, and the parts between them, without a filter.
#include <gtest/gtest.h>

#include <fstream>
#include <thread>

#include <atlbase.h>
#include <filterpipeline.h>
#include <wrl/client.h>

#include "Run.h"
#include "TestPackages.h"
#include "pipeline/PartChannel.h"
#include "xps/FontObfuscation.h"
#include "xps/OpenXps.h"
#include "xps/PackageError.h"
#include "xps/PackageReader.h"
#include "xps/PackageWriter.h"
#include "xps/PartName.h"
#include "xps/Parts.h"
#include "xps/XmlElement.h"

namespace
{

using namespace testing_support;
using Microsoft::WRL::ComPtr;
namespace fs = std::filesystem;
namespace xps = host::xps;

// Takes ownership of the string and frees it, so a caller must not use it afterwards. A null BSTR
// counts as an empty string, and freeing it does nothing.
std::string Text(BSTR text)
{
    std::string narrow = xps::Narrow(text ? text : L"");
    SysFreeString(text);
    return narrow;
}

template <class T>
std::string UriOf(T* part)
{
    BSTR uri = nullptr;
    // The helpers that return a value use EXPECT, because ASSERT returns without one and compiles
    // only in a void function. After a failure `uri` is still null or whatever the call left
    // there.
    EXPECT_EQ(part->GetUri(&uri), S_OK);
    return Text(uri);
}

// Gives the name of the ticket, or "-" when the part has none. Only ERROR_NOT_FOUND counts as
// having none, so any other failure is reported instead of passing for a missing ticket.
template <class T>
std::string TicketOf(T* holder)
{
    ComPtr<IPartPrintTicket> ticket;
    const HRESULT hr = holder->GetPrintTicket(&ticket);
    if (hr == HRESULT_FROM_WIN32(ERROR_NOT_FOUND))
    {
        return "-";
    }
    EXPECT_EQ(hr, S_OK);
    return UriOf(ticket.Get());
}

// Reads from the stream's current position, not from its start, which lets a test read a few bytes
// first and the rest through here.
std::string ReadStream(IPrintReadStream* stream)
{
    std::string bytes;
    char buffer[1000];
    for (BOOL end = FALSE; !end;)
    {
        ULONG read = 0;
        EXPECT_EQ(stream->ReadBytes(buffer, sizeof buffer, &read, &end), S_OK);
        bytes.append(buffer, read);
        // Also stops when nothing came, so a stream that never reports its end cannot keep the
        // loop running.
        if (read == 0)
        {
            break;
        }
    }
    return bytes;
}

// Asks the part for a new stream, so it gives the whole content wherever other streams of the same
// part stand.
std::string ReadPart(IUnknown* part)
{
    ComPtr<IPartBase> base;
    EXPECT_EQ(part->QueryInterface(__uuidof(IPartBase), reinterpret_cast<void**>(&base)), S_OK);
    ComPtr<IPrintReadStream> stream;
    EXPECT_EQ(base->GetStream(&stream), S_OK);
    return ReadStream(stream.Get());
}

// What the reader hands out, one line per part, in order.
std::vector<std::string> Walk(const fs::path& package, const std::shared_ptr<xps::PartStore>& store)
{
    xps::PackageReader reader(package.string(), store);
    std::vector<std::string> lines;
    while (const ComPtr<IUnknown> part = reader.Next())
    {
        ComPtr<IFixedDocumentSequence> sequence;
        ComPtr<IFixedDocument> document;
        ComPtr<IFixedPage> page;
        ComPtr<IXpsDocument> xpsDocument;
        // Tries the interfaces in turn until one fits. A part that offers none of the four adds no
        // line, so the result says nothing about it.
        if (SUCCEEDED(part.As(&xpsDocument)))
        {
            lines.emplace_back("package");
        }
        else if (SUCCEEDED(part.As(&sequence)))
        {
            lines.push_back("sequence " + UriOf(sequence.Get()) + " " + TicketOf(sequence.Get()));
        }
        else if (SUCCEEDED(part.As(&document)))
        {
            lines.push_back("document " + UriOf(document.Get()) + " " + TicketOf(document.Get()));
        }
        else if (SUCCEEDED(part.As(&page)))
        {
            lines.push_back("page " + UriOf(page.Get()) + " " + TicketOf(page.Get()));
        }
    }
    return lines;
}

// A new part of interface I, named `name`, reports `initial` as its content type through `get`; `set` replaces it,
// for the filter that asks and for the packer alike, and a null pointer is refused either way.
template <class I, class Get, class Set>
void ExpectContentTypeReplaced(const std::shared_ptr<xps::PartStore>& store, const std::string& name,
                               const std::string_view initial, Get get, Set set)
{
    SCOPED_TRACE(name);
    ComPtr<I> part;
    ComPtr<IPrintWriteStream> stream;
    ASSERT_EQ(
        xps::MakeEmptyPart(__uuidof(I), name, store, reinterpret_cast<void**>(part.ReleaseAndGetAddressOf()), &stream),
        S_OK);
    const auto type = [&]
    {
        BSTR text = nullptr;
        EXPECT_EQ(get(part.Get(), &text), S_OK);
        return Text(text);
    };
    // Asked again after the two null calls, to show that a refused replacement leaves the old type
    // in place.
    EXPECT_EQ(type(), initial);
    EXPECT_EQ(get(part.Get(), nullptr), E_POINTER);
    EXPECT_EQ(set(part.Get(), nullptr), E_POINTER);
    EXPECT_EQ(type(), initial);
    const ATL::CComBSTR replacement(L"image/vnd.ms-photo");
    ASSERT_EQ(set(part.Get(), replacement.m_str), S_OK);
    EXPECT_EQ(type(), "image/vnd.ms-photo");
    // Checks the second way of reading the type, through the interface that the host's own parts
    // implement.
    ComPtr<IHostPart> host;
    ASSERT_EQ(part.As(&host), S_OK);
    EXPECT_EQ(host->HostContentType(), "image/vnd.ms-photo");
}

// Gives each test a folder and a part store in it. The packages a test writes go into the same
// folder, and gtest makes a new fixture object for every test.
class XpsPackage : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_folder = FreshFolder("package");
        m_store = xps::PartStore::Create(m_folder.string());
    }

    fs::path m_folder;
    std::shared_ptr<xps::PartStore> m_store;
};

TEST(PartNames, ReferencesResolveAgainstTheirPart)
{
    // Covers, in turn, a step up to a sibling folder, an absolute reference, "." steps with a
    // fragment that is cut off, the package root as the source, and backslashes taken as slashes.
    // In the first case "1.fpage" is dropped, ".." removes "Pages", and "Resources/a.odttf" is
    // added to "/Documents/1/".
    const struct
    {
        const char* source;
        const char* reference;
        const char* name;
    } kCases[] = {
        {"/Documents/1/Pages/1.fpage", "../Resources/a.odttf", "/Documents/1/Resources/a.odttf"},
        {"/Documents/1/Pages/1.fpage", "/Resources/_D1.dict", "/Resources/_D1.dict"},
        {"/Documents/1/Pages/1.fpage", "./x/./y.png#frag", "/Documents/1/Pages/x/y.png"},
        {"/", "FixedDocumentSequence.fdseq", "/FixedDocumentSequence.fdseq"},
        {"/a/b.fpage", "..\\c.png", "/c.png"},
    };
    for (const auto& c : kCases)
    {
        EXPECT_EQ(xps::ResolveReference(c.source, c.reference), c.name) << c.reference;
    }
    // These name no part of the package: nothing at all, a climb above the root (only "/a/" can be
    // left, but there are two steps up), another host, and a fragment without a path.
    for (const char* bad : {"", "../../x.png", "http://example.com/x.png", "#only"})
    {
        EXPECT_THROW(xps::ResolveReference("/a/b.fpage", bad), xps::PackageError) << bad;
    }
    // Keys compare names without regard to case and with percent escapes decoded, so both
    // spellings mean one part.
    EXPECT_EQ(xps::PartKey("/Documents/1/My%20Font.ODTTF"), xps::PartKey("/documents/1/my font.odttf"));
    EXPECT_NE(xps::PartKey("/a/b"), xps::PartKey("/a/c"));
    EXPECT_EQ(xps::RelationshipsName("/Documents/1/FixedDocument.fdoc"), "/Documents/1/_rels/FixedDocument.fdoc.rels");
    EXPECT_EQ(xps::RootedName("pagevalidator_7_.xml"), "/pagevalidator_7_.xml");
}

TEST_F(XpsPackage, HandsOutPartsInDocumentOrderWithTheirTickets)
{
    // Only the first document and its first page have tickets, so the expected list shows both a
    // ticket's name and "-" at each of these two levels.
    WriteZip(m_folder / "in.xps", ShapesPackage({2, 1}));
    EXPECT_EQ(Walk(m_folder / "in.xps", m_store),
              (std::vector<std::string>{
                  "package",
                  "sequence /FixedDocumentSequence.fdseq /Metadata/Job_PT.xml",
                  "document /Documents/1/FixedDocument.fdoc /Documents/1/Metadata/Document_PT.xml",
                  "page /Documents/1/Pages/1.fpage /Documents/1/Metadata/Page1_PT.xml",
                  "page /Documents/1/Pages/2.fpage -",
                  "document /Documents/2/FixedDocument.fdoc -",
                  "page /Documents/2/Pages/1.fpage -",
              }));
}

TEST_F(XpsPackage, ReadsInterleavedPiecesAndNamesInAnyCase)
{
    std::vector<ZipEntry> entries = ShapesPackage({2});
    for (ZipEntry& entry : entries)
    {
        if (entry.name == "Documents/1/Pages/2.fpage")
        {
            // Only the entry is renamed, while the reference in FixedDocument.fdoc stays as it
            // was.
            entry.name = "DOCUMENTS/1/pages/2.FPAGE";  // the document names it in another case
        }
    }
    WriteZip(m_folder / "plain.xps", entries);
    // At 97 bytes a piece every page is split into several, so its pieces really do alternate with
    // those of other parts.
    WriteZip(m_folder / "pieces.xps", Interleaved(entries, 97));
    const auto plain = Walk(m_folder / "plain.xps", m_store);
    EXPECT_EQ(Walk(m_folder / "pieces.xps", m_store), plain);
    // The reported name is the archive's spelling, not the one the document refers to.
    EXPECT_EQ(plain.back(), "page /DOCUMENTS/1/pages/2.FPAGE -");

    xps::PackageReader reader((m_folder / "pieces.xps").string(), m_store);
    ComPtr<IUnknown> part;
    // The fourth part is the first page, after the package, the sequence and the document.
    // ShapesPackage made it with seed 1, so comparing its bytes shows that the pieces were joined
    // in the right order.
    for (int i = 0; i < 4; ++i)
    {
        part = reader.Next();
    }
    EXPECT_EQ(ReadPart(part.Get()), ShapesPage(1));
}

TEST_F(XpsPackage, RefusesWhatIsNotAWholePackage)
{
    const auto entries = ShapesPackage({1});
    // Gives a copy of the package that lacks one entry, leaving the references to it in place.
    const auto without = [&](const std::string& name)
    {
        std::vector<ZipEntry> rest;
        for (const ZipEntry& entry : entries)
        {
            if (entry.name != name)
            {
                rest.push_back(entry);
            }
        }
        return rest;
    };
    auto pieces = Interleaved(entries, 50);
    // A page is longer than 100 bytes, so with pieces of 50 number 1 lies in the middle. The first
    // and the last piece remain, and only the gap in the numbers shows the loss.
    pieces.erase(std::find_if(pieces.begin(), pieces.end(),
                              [](const ZipEntry& e) { return e.name == "Documents/1/Pages/1.fpage/[1].piece"; }));
    auto dtd = entries;
    for (ZipEntry& entry : dtd)
    {
        if (entry.name == "FixedDocumentSequence.fdseq")
        {
            // Puts the DTD before the root element, where XML allows one, so the refusal is about
            // the DTD and not about broken syntax.
            entry.bytes = "<!DOCTYPE x [<!ENTITY a \"aaaa\">]>" + entry.bytes;
        }
    }
    const struct
    {
        const char* name;
        std::vector<ZipEntry> entries;
        // Only a part of the message has to match, so the text around it may change.
        const char* cause;
    } kCases[] = {
        {"no page", without("Documents/1/Pages/1.fpage"), "missing part /Documents/1/Pages/1.fpage"},
        {"no ticket", without("Documents/1/Metadata/Page1_PT.xml"), "missing part /Documents/1/Metadata/Page1_PT.xml"},
        {"a lost piece", pieces, "/Documents/1/Pages/1.fpage lacks some of its pieces"},
        {"a DTD", dtd, "/FixedDocumentSequence.fdseq: a DTD is not allowed"},
        {"no content types", without("[Content_Types].xml"), "missing part /[Content_Types].xml"},
    };
    for (const auto& c : kCases)
    {
        WriteZip(m_folder / "bad.xps", c.entries);
        // The exception destroys the reader inside Walk, so the file is no longer in use when the
        // next case replaces it. An exception of another type is not caught here and fails the
        // test.
        try
        {
            Walk(m_folder / "bad.xps", m_store);
            ADD_FAILURE() << c.name << " was read";
        }
        catch (const xps::PackageError& e)
        {
            EXPECT_NE(std::string(e.what()).find(c.cause), std::string::npos) << c.name << ": " << e.what();
        }
    }
}

// Markup whose bytes are not in its encoding is refused with the reason on one line, and the parser itself prints
// nothing, on each of several threads parsing at once.
TEST(XmlParts, BytesNotInTheirEncodingAreRefusedQuietlyOnEveryThread)
{
    using namespace std::string_literals;
    // The s suffix keeps the zero bytes, at the first of which a plain literal would end. In the
    // first case the unit D800 is followed by a quote instead of the second half of a pair. In the
    // second, C3 announces a continuation byte that 28 is not, and FF occurs nowhere in UTF-8.
    const std::string kCases[] = {
        "\xFF\xFE<\0a\0 \0b\0=\0\"\0\0\xD8\"\0/\0>\0"s,  // UTF-16 with half a surrogate pair
        "<a b=\"\xC3\x28\xFF\"/>",                       // bytes that are not UTF-8
    };
    constexpr int kThreads = 4;
    // One slot for each thread, 2 * 4 = 8 in all, so the threads write without a lock. A slot that
    // stays empty means that the markup was accepted, and the prefix check below then fails.
    std::vector<std::string> reasons(std::size(kCases) * kThreads);
    ::testing::internal::CaptureStderr();
    {
        // The inner scope joins every thread at its end, before the captured output and the
        // reasons are read.
        std::vector<std::jthread> threads;
        for (std::size_t i = 0; i < reasons.size(); ++i)
        {
            threads.emplace_back(
                [&, i]
                {
                    try
                    {
                        xps::ParseXml(kCases[i % std::size(kCases)], "/a.xml");
                    }
                    catch (const xps::PackageError& e)
                    {
                        reasons[i] = e.what();
                    }
                });
        }
    }
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
    for (const std::string& reason : reasons)
    {
        // rfind with position 0 looks only at the start of the text, so this asks whether the
        // reason begins with the prefix.
        EXPECT_EQ(reason.rfind("/a.xml: not well-formed XML: ", 0), 0u) << reason;
        EXPECT_EQ(reason.find('\n'), std::string::npos) << reason;
    }
}

TEST_F(XpsPackage, PagesAreRewrittenWhenTheirStreamCloses)
{
    WriteZip(m_folder / "in.xps", ShapesPackage({1}));
    xps::PackageReader reader((m_folder / "in.xps").string(), m_store);
    ComPtr<IFixedPage> page;
    while (const ComPtr<IUnknown> part = reader.Next())
    {
        // As releases what `page` held and leaves it null when the part is not a page. It keeps
        // the page only because that is the last part the reader hands out.
        part.As(&page);
    }
    ASSERT_TRUE(page);
    ComPtr<IPrintReadStream> before;
    ASSERT_EQ(page->GetStream(&before), S_OK);
    char first[10];
    ULONG read = 0;
    // Moves this stream 10 bytes on before the page is rewritten, so that the check further down
    // covers a stream that is already in use.
    ASSERT_EQ(before->ReadBytes(first, sizeof first, &read, nullptr), S_OK);

    ComPtr<IPrintWriteStream> out;
    ASSERT_EQ(page->GetWriteStream(&out), S_OK);
    const std::string markup = ShapesPage(42);
    ULONG written = 0;
    ASSERT_EQ(out->WriteBytes(markup.data(), static_cast<ULONG>(markup.size()), &written), S_OK);
    EXPECT_EQ(ReadPart(page.Get()), ShapesPage(1)) << "changed before Close";
    // Closing is what puts the new markup in place. The second call must change nothing, and a
    // write after it is refused.
    out->Close();
    out->Close();
    EXPECT_EQ(out->WriteBytes("x", 1, &written), E_UNEXPECTED);
    EXPECT_EQ(ReadPart(page.Get()), markup);
    // A stream opened before goes on reading what the page held then; a new one starts at the first byte.
    EXPECT_EQ(std::string(first, read) + ReadStream(before.Get()), ShapesPage(1));
    ComPtr<IPrintReadStream> again;
    ASSERT_EQ(page->GetStream(&again), S_OK);
    ULONGLONG size = 0;
    // Seeking to the end also serves to ask for the size, through the new position it reports.
    ASSERT_EQ(again->Seek(0, STREAM_SEEK_END, &size), S_OK);
    EXPECT_EQ(size, markup.size());
    ASSERT_EQ(again->Seek(-5, STREAM_SEEK_END, nullptr), S_OK);
    EXPECT_EQ(ReadStream(again.Get()), markup.substr(markup.size() - 5));
    ASSERT_EQ(again->Seek(0, STREAM_SEEK_SET, nullptr), S_OK);
    EXPECT_EQ(ReadStream(again.Get()), markup);

    // Resources and tickets attach and detach by name, absolute or relative to the page.
    ComPtr<IPartPrintTicket> ticket;
    ASSERT_EQ(page->GetPrintTicket(&ticket), S_OK);
    // From /Documents/1/Pages/1.fpage this reference leads to /Documents/1/Metadata/Page1_PT.xml,
    // the ticket the package gave the page.
    EXPECT_EQ(page->DeleteResource(L"../Metadata/Page1_PT.xml"), S_OK);
    EXPECT_EQ(page->GetPrintTicket(&ticket), HRESULT_FROM_WIN32(ERROR_NOT_FOUND));
    ComPtr<IUnknown> image;
    ComPtr<IPrintWriteStream> imageStream;
    ASSERT_EQ(page->GetPagePart(L"/Images/a.png", &image), HRESULT_FROM_WIN32(ERROR_NOT_FOUND));
    // Making a part does not attach it to anything. The page finds it only after SetPagePart.
    ASSERT_EQ(xps::MakeEmptyPart(__uuidof(IPartImage), "/Images/a.png", m_store,
                                 reinterpret_cast<void**>(image.ReleaseAndGetAddressOf()), &imageStream),
              S_OK);
    ASSERT_EQ(page->SetPagePart(image.Get()), S_OK);
    ComPtr<IUnknown> found;
    // Three steps up from /Documents/1/Pages/ reach the root, and the name then matches
    // "/Images/a.png" in spite of its case.
    EXPECT_EQ(page->GetPagePart(L"../../../IMAGES/A.PNG", &found), S_OK);
    EXPECT_EQ(page->DeleteResource(L"/Images/a.png"), S_OK);
    EXPECT_EQ(page->GetPagePart(L"/Images/a.png", &found), HRESULT_FROM_WIN32(ERROR_NOT_FOUND));
}

TEST(FontObfuscation, RevealsWhatTheGuidHid)
{
    const auto key = xps::ObfuscationKeyOf("/Resources/Fonts/0EB5D33C-5E4A-4F5F-9AF1-AA81F12D2E67.odttf");
    ASSERT_TRUE(key);
    // The key is the GUID's bytes in reverse order of its text.
    EXPECT_EQ((*key)[0], 0x67);
    EXPECT_EQ((*key)[15], 0x0E);
    std::string font(40, 'F');
    const std::string original = font;
    xps::ApplyObfuscation(*key, 0, reinterpret_cast<std::uint8_t*>(font.data()), font.size());
    EXPECT_NE(font.substr(0, 32), original.substr(0, 32));
    EXPECT_EQ(font.substr(32), original.substr(32));
    // Applied in two pieces, at their offsets, it is undone.
    xps::ApplyObfuscation(*key, 0, reinterpret_cast<std::uint8_t*>(font.data()), 20);
    xps::ApplyObfuscation(*key, 20, reinterpret_cast<std::uint8_t*>(font.data()) + 20, 20);
    EXPECT_EQ(font, original);
    // A name without a GUID yields no key.
    EXPECT_FALSE(xps::ObfuscationKeyOf("/Resources/Fonts/Arial.odttf"));
}

TEST(OpenXps, NamespacesBecomeThoseOfXps10InEveryEncoding)
{
    // Has the namespace in double quotes, in single quotes with a longer path after it, and as
    // ordinary text in UnicodeString. The expected result changes all three, so the replacement
    // works on text and does not ask what an attribute means.
    const std::string open =
        "<FixedPage xmlns=\"http://schemas.openxps.org/oxps/v1.0\" xmlns:x='http://schemas.openxps.org/oxps/v1.0/"
        "resourcedictionary-key'><Glyphs UnicodeString=\"http://schemas.openxps.org/oxps/v1.0\"/></FixedPage>";
    const std::string xps10 =
        "<FixedPage xmlns=\"http://schemas.microsoft.com/xps/2005/06\" xmlns:x='http://schemas.microsoft.com/xps/"
        "2005/06/resourcedictionary-key'><Glyphs "
        "UnicodeString=\"http://schemas.microsoft.com/xps/2005/06\"/></FixedPage>";
    EXPECT_EQ(xps::RewriteOpenXpsMarkup(open), xps10);
    // Encodes ASCII as little-endian UTF-16: the byte order mark FF FE, then each character
    // followed by a zero byte.
    const auto utf16 = [](const std::string& ascii)
    {
        std::string bytes = "\xFF\xFE";
        for (const char c : ascii)
        {
            bytes += c;
            bytes += '\0';
        }
        return bytes;
    };
    EXPECT_EQ(xps::RewriteOpenXpsMarkup(utf16(open)), utf16(xps10));
}

TEST_F(XpsPackage, WrittenPackageReadsBackWithEveryPart)
{
    WriteZip(m_folder / "in.xps", ShapesPackage({2, 1}));
    xps::PackageWriter writer;
    {
        xps::PackageReader reader((m_folder / "in.xps").string(), m_store);
        while (const ComPtr<IUnknown> part = reader.Next())
        {
            writer.Add(part.Get());
        }
    }
    writer.Write((m_folder / "out.xps").string());
    EXPECT_EQ(Walk(m_folder / "out.xps", m_store), Walk(m_folder / "in.xps", m_store));
    xps::PackageReader reader((m_folder / "out.xps").string(), m_store);
    ComPtr<IUnknown> part;
    // The fifth part is the second page, which carries seed 2. Walk compares names and tickets
    // only, so this checks content as well.
    for (int i = 0; i < 5; ++i)
    {
        part = reader.Next();
    }
    EXPECT_EQ(ReadPart(part.Get()), ShapesPage(2));
}

TEST_F(XpsPackage, FontsImagesAndThumbnailsTakeANewContentType)
{
    // The initial type follows from the name's extension, here in upper case.
    ExpectContentTypeReplaced<IPartImage>(
        m_store, "/Resources/a.PNG", "image/png",
        [](IPartImage* part, BSTR* type) { return part->GetImageProperties(type); },
        [](IPartImage* part, BSTR type) { return part->SetImageContent(type); });
    ExpectContentTypeReplaced<IPartThumbnail>(
        m_store, "/Metadata/thumbnail.tif", "image/tiff",
        [](IPartThumbnail* part, BSTR* type) { return part->GetThumbnailProperties(type); },
        [](IPartThumbnail* part, BSTR type) { return part->SetThumbnailContent(type); });
    ExpectContentTypeReplaced<IPartFont>(
        m_store, "/Resources/a.ttf", xps::kFontType,
        [](IPartFont* part, BSTR* type)
        {
            // The call reports the font's options together with its type, so it needs a place for
            // them although only the type is compared.
            EXpsFontOptions options = Font_Normal;
            return part->GetFontProperties(type, &options);
        },
        [](IPartFont* part, BSTR type) { return part->SetFontContent(type); });
}

// What a filter makes with the consumer's GetNewEmptyPart is packed under the name it gave, a relative name rooted
// at "/", and an obfuscated font is obfuscated again under its own name.
TEST_F(XpsPackage, NewPartsArePackedUnderTheirNames)
{
    WriteZip(m_folder / "in.xps", ShapesPackage({1}));
    const auto channel = std::make_shared<host::PartChannel>();
    const ComPtr<IXpsDocumentConsumer> consumer = host::MakePartConsumer(channel, m_store);
    xps::PackageWriter writer;
    // Sends a part through the channel and takes it out again at once on the same thread, so the
    // channel never holds more than one. An ASSERT that fails in here leaves only this lambda, and
    // the test goes on.
    const auto send = [&](IUnknown* part)
    {
        ComPtr<IUnknown> taken;
        ASSERT_EQ(channel->Push(part), S_OK);
        ASSERT_EQ(channel->Pop(&taken), S_OK);
        writer.Add(taken.Get());
    };
    {
        xps::PackageReader reader((m_folder / "in.xps").string(), m_store);
        while (const ComPtr<IUnknown> part = reader.Next())
        {
            send(part.Get());
        }
    }
    // Creates a part through the consumer, as a filter would, and fills it. The stream is closed
    // before the part is used, since the content takes effect on closing.
    const auto make = [&](const wchar_t* name, REFIID riid, const std::string& bytes, IUnknown** part)
    {
        ComPtr<IPrintWriteStream> stream;
        ASSERT_EQ(consumer->GetNewEmptyPart(name, riid, reinterpret_cast<void**>(part), &stream), S_OK);
        ULONG written = 0;
        ASSERT_EQ(stream->WriteBytes(bytes.data(), static_cast<ULONG>(bytes.size()), &written), S_OK);
        stream->Close();
    };
    const std::string font =
        std::string("\x00\x01\x00\x00", 4) + " a font's own bytes, longer than the obfuscated head of 32";
    const wchar_t kFontName[] = L"/Fonts/0EB5D33C-5E4A-4F5F-9AF1-AA81F12D2E67.odttf";
    ComPtr<IFixedPage> page;
    ComPtr<IPartPrintTicket> ticket;
    ComPtr<IPartFont> newFont;
    make(L"Documents/1/Pages/Added.fpage", __uuidof(IFixedPage), ShapesPage(9),
         reinterpret_cast<IUnknown**>(page.ReleaseAndGetAddressOf()));
    make(L"pagevalidator_7_.xml", __uuidof(IPartPrintTicket), Ticket("psk:PageOrientation", "psk:Portrait"),
         reinterpret_cast<IUnknown**>(ticket.ReleaseAndGetAddressOf()));
    make(kFontName, __uuidof(IPartFont), font, reinterpret_cast<IUnknown**>(newFont.ReleaseAndGetAddressOf()));
    ASSERT_EQ(newFont->SetFontOptions(Font_Obfusticate), S_OK);
    EXPECT_EQ(UriOf(ticket.Get()), "/pagevalidator_7_.xml");
    // The ticket and the font are never sent on their own. They reach the package through the page
    // they are attached to, so attaching has to come before sending.
    ASSERT_EQ(page->SetPrintTicket(ticket.Get()), S_OK);
    ASSERT_EQ(page->SetPagePart(newFont.Get()), S_OK);
    send(static_cast<IPartBase*>(page.Get()));
    void* none = nullptr;
    ComPtr<IPrintWriteStream> noStream;
    // The package itself is not a kind of part that can be made anew.
    EXPECT_EQ(consumer->GetNewEmptyPart(L"/x", __uuidof(IXpsDocument), &none, &noStream), E_NOINTERFACE);
    EXPECT_EQ(consumer->CloseSender(), S_OK);
    // Closing twice is allowed, but sending anything afterwards is refused.
    EXPECT_EQ(consumer->CloseSender(), S_OK);
    EXPECT_EQ(consumer->SendFixedPage(page.Get()), E_UNEXPECTED);
    writer.Write((m_folder / "out.xps").string());

    const auto lines = Walk(m_folder / "out.xps", m_store);
    // The page was sent after all others, so it comes last in the document that was open, with the
    // ticket's relative name rooted at "/".
    EXPECT_EQ(lines.back(), "page /Documents/1/Pages/Added.fpage /pagevalidator_7_.xml");
    xps::PackageReader reader((m_folder / "out.xps").string(), m_store);
    ComPtr<IFixedPage> added;
    while (const ComPtr<IUnknown> part = reader.Next())
    {
        // Holds the added page at the end because that is the last part handed out, as any other
        // part would reset it to null.
        part.As(&added);
    }
    ComPtr<IUnknown> packedFont;
    ASSERT_EQ(added->GetPagePart(kFontName, &packedFont), S_OK);
    EXPECT_EQ(ReadPart(packedFont.Get()), font);
    // Reads the entry past the package reader, which reveals the font again. Entry names have no
    // leading "/", hence substr(1).
    const std::string stored = ReadZipEntry(m_folder / "out.xps", xps::Narrow(kFontName).substr(1));
    EXPECT_EQ(stored.size(), font.size());
    // In the archive only the first 32 bytes differ from the font the filter wrote, and the length
    // is unchanged.
    EXPECT_NE(stored.substr(0, 32), font.substr(0, 32));
    EXPECT_EQ(stored.substr(32), font.substr(32));
    EXPECT_EQ(ReadPart(added.Get()), ShapesPage(9));
}

}  // namespace
