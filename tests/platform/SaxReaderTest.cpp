// The SAX reader against markup whose events are written out by hand: encodings, names and namespaces,
// references, failures of the markup, of the source and of the handler, and a document streamed in pieces.
#include <atomic>
#include <cstring>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <combaseapi.h>
#include <msxml6.h>
#include <wrl/client.h>

#include "TicketTesting.h"

namespace
{

using Microsoft::WRL::ComPtr;
using tickettesting::StreamOver;

// IUnknown over one interface for the test's own objects.
template <class Interface>
class TestObject : public Interface
{
public:
    // Release deletes through this base class, so the destructor must be virtual for the derived
    // object's strings and vectors to be freed.
    virtual ~TestObject() = default;

    // Answers for IUnknown and the one interface. The result is null on refusal, and on success it
    // carries a reference that the caller must release.
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** ppv) override
    {
        if (!ppv)
        {
            return E_POINTER;
        }
        *ppv = nullptr;
        if (riid != __uuidof(IUnknown) && riid != __uuidof(Interface))
        {
            return E_NOINTERFACE;
        }
        *ppv = static_cast<Interface*>(this);
        AddRef();
        return S_OK;
    }
    ULONG STDMETHODCALLTYPE AddRef() override { return ++m_references; }
    ULONG STDMETHODCALLTYPE Release() override
    {
        // The new count is kept in a local, because the member is gone once the object has deleted
        // itself.
        const ULONG left = --m_references;
        if (left == 0)
        {
            delete this;
        }
        return left;
    }

private:
    // Starts at 1: the creator holds the first reference, which Make hands to its ComPtr.
    std::atomic<ULONG> m_references{1};
};

template <class T, class... Args>
ComPtr<T> Make(Args&&... args)
{
    ComPtr<T> object;
    // Attach takes over the reference the object was born with. Assigning the pointer would add a
    // second one that nobody releases, and the object would never be deleted.
    object.Attach(new T(std::forward<Args>(args)...));
    return object;
}

// The handler's strings come with a length and need not end in a terminator. At length 0 the
// pointer is not used, so it may be null.
std::wstring Text(const wchar_t* text, int length)
{
    return length == 0 ? std::wstring() : std::wstring(text, static_cast<std::size_t>(length));
}

// Writes every event as one line; runs of character data are joined into one "text" line. A hook may fail or
// throw at the n-th startElement.
class RecordingHandler final : public TestObject<ISAXContentHandler>
{
public:
    std::vector<std::wstring> lines;
    // Receives the element's index from 0 in document order, and its result becomes that of
    // startElement. Without a hook startElement succeeds.
    std::function<HRESULT(int elementIndex)> onStartElement;

    HRESULT STDMETHODCALLTYPE putDocumentLocator(ISAXLocator* pLocator) override
    {
        lines.emplace_back(pLocator ? L"locator" : L"no locator");
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE startDocument() override { return Line(L"startDocument"); }
    HRESULT STDMETHODCALLTYPE endDocument() override { return Line(L"endDocument"); }
    HRESULT STDMETHODCALLTYPE startPrefixMapping(const wchar_t* pwchPrefix, int cchPrefix, const wchar_t* pwchUri,
                                                 int cchUri) override
    {
        // The default namespace has an empty prefix, so its line reads "prefix =uri".
        return Line(L"prefix " + Text(pwchPrefix, cchPrefix) + L"=" + Text(pwchUri, cchUri));
    }
    HRESULT STDMETHODCALLTYPE endPrefixMapping(const wchar_t* pwchPrefix, int cchPrefix) override
    {
        return Line(L"end prefix " + Text(pwchPrefix, cchPrefix));
    }
    HRESULT STDMETHODCALLTYPE startElement(const wchar_t* pwchNamespaceUri, int cchNamespaceUri,
                                           const wchar_t* pwchLocalName, int cchLocalName, const wchar_t* pwchQName,
                                           int cchQName, ISAXAttributes* pAttributes) override
    {
        // The line has the form "start {uri}local qualified", followed by " [qualified
        // {uri}local=value]" for each attribute in the order the reader gives them.
        std::wstring line = L"start {" + Text(pwchNamespaceUri, cchNamespaceUri) + L"}" +
                            Text(pwchLocalName, cchLocalName) + L" " + Text(pwchQName, cchQName);
        int count = 0;
        EXPECT_EQ(pAttributes->getLength(&count), S_OK);
        for (int i = 0; i < count; ++i)
        {
            const wchar_t* uri = nullptr;
            const wchar_t* local = nullptr;
            const wchar_t* qualified = nullptr;
            const wchar_t* value = nullptr;
            int uriLength = 0;
            int localLength = 0;
            int qualifiedLength = 0;
            int valueLength = 0;
            EXPECT_EQ(pAttributes->getName(i, &uri, &uriLength, &local, &localLength, &qualified, &qualifiedLength),
                      S_OK);
            EXPECT_EQ(pAttributes->getValue(i, &value, &valueLength), S_OK);
            line += L" [" + Text(qualified, qualifiedLength) + L" {" + Text(uri, uriLength) + L"}" +
                    Text(local, localLength) + L"=" + Text(value, valueLength) + L"]";
        }
        // The line is recorded before the hook runs, so an element whose hook fails or throws
        // still appears in the list. The counter advances with the hook's calls and is not reset
        // between parses.
        const HRESULT hr = Line(line);
        return onStartElement ? onStartElement(m_elements++) : hr;
    }
    HRESULT STDMETHODCALLTYPE endElement(const wchar_t*, int, const wchar_t*, int, const wchar_t* pwchQName,
                                         int cchQName) override
    {
        return Line(L"end " + Text(pwchQName, cchQName));
    }
    HRESULT STDMETHODCALLTYPE characters(const wchar_t* pwchChars, int cchChars) override
    {
        // A reader may cut character data at any point, so the pieces are joined to keep the
        // expected lines independent of the cuts: "x", "&" and "y" give "text x&y". Any other
        // event in between starts a new text line.
        const std::wstring text = Text(pwchChars, cchChars);
        if (!lines.empty() && lines.back().starts_with(L"text "))
        {
            lines.back() += text;
        }
        else
        {
            lines.push_back(L"text " + text);
        }
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE ignorableWhitespace(const wchar_t*, int) override { return Line(L"ignorable"); }
    HRESULT STDMETHODCALLTYPE processingInstruction(const wchar_t* pwchTarget, int cchTarget, const wchar_t* pwchData,
                                                    int cchData) override
    {
        return Line(L"pi " + Text(pwchTarget, cchTarget) + L" " + Text(pwchData, cchData));
    }
    HRESULT STDMETHODCALLTYPE skippedEntity(const wchar_t* pwchName, int cchName) override
    {
        return Line(L"skipped " + Text(pwchName, cchName));
    }

private:
    HRESULT Line(std::wstring line)
    {
        lines.push_back(std::move(line));
        return S_OK;
    }

    int m_elements = 0;
};

ComPtr<ISAXXMLReader> NewReader()
{
    ComPtr<ISAXXMLReader> reader;
    EXPECT_EQ(CoCreateInstance(CLSID_SAXXMLReader60, nullptr, CLSCTX_ALL, __uuidof(ISAXXMLReader),
                               reinterpret_cast<void**>(reader.ReleaseAndGetAddressOf())),
              S_OK);
    return reader;
}

// The VARIANT borrows the source without adding a reference and is not cleared, so the caller must
// keep the source alive until parse returns.
HRESULT ParseUnknown(ISAXXMLReader* reader, IUnknown* source)
{
    VARIANT input{};
    input.vt = VT_UNKNOWN;
    input.punkVal = source;
    return reader->parse(input);
}

// Parses the bytes from a stream into a new recording handler.
struct Parsed
{
    HRESULT result;
    std::vector<std::wstring> lines;
};

// The default argument is evaluated at each call, so every parse without a given handler records
// into a fresh one. A test passes its own handler to set a hook first. The events arrive during
// parse, so the lines are complete when they are copied.
Parsed ParseBytes(const std::string& bytes, const ComPtr<RecordingHandler>& handler = Make<RecordingHandler>())
{
    ComPtr<ISAXXMLReader> reader = NewReader();
    EXPECT_EQ(reader->putContentHandler(handler.Get()), S_OK);
    const HRESULT result = ParseUnknown(reader.Get(), StreamOver(bytes).Get());
    return {result, handler->lines};
}

// Encodes the text as UTF-16 with a byte order mark in front, which tells the reader the byte
// order. Each wide character is taken as a whole code point.
std::string Utf16(const std::wstring& text, bool bigEndian)
{
    std::string bytes = bigEndian ? "\xFE\xFF" : "\xFF\xFE";
    const auto put = [&](char16_t unit)
    {
        const char high = static_cast<char>(unit >> 8);
        const char low = static_cast<char>(unit & 0xFF);
        bytes += bigEndian ? std::string{high, low} : std::string{low, high};
    };
    for (const wchar_t character : text)
    {
        const auto code = static_cast<char32_t>(character);
        // Code points beyond 16 bits become two surrogates. For U+1D11E the rest is 0xD11E: its
        // upper bits, 0x34, give 0xD834 and its lower ten, 0x11E, give 0xDD1E. In little-endian
        // order the bytes are 34 D8 1E DD.
        if (code >= 0x10000)
        {
            put(static_cast<char16_t>(0xD800 + ((code - 0x10000) >> 10)));
            put(static_cast<char16_t>(0xDC00 + ((code - 0x10000) & 0x3FF)));
        }
        else
        {
            put(static_cast<char16_t>(code));
        }
    }
    return bytes;
}

// The expected events hold characters of one, two, three and four UTF-8 bytes, the last a
// surrogate pair in UTF-16. The XML declaration has no line of its own.
const std::vector<std::wstring> kLinesOfSmallPage = {
    L"locator",
    L"startDocument",
    L"start {}Page Page [Name {}Name=\u00e9t\u00e9 \u20ac \U0001D11E]",
    L"text caf\u00e9 \U0001D11E",
    L"end Page",
    L"endDocument",
};

TEST(SaxReader, DeliversTheSameEventsFromUtf8AndBothUtf16Orders)
{
    const std::string utf8 =
        "<?xml version=\"1.0\" encoding=\"utf-8\"?>"
        "<Page Name=\"\xC3\xA9t\xC3\xA9 \xE2\x82\xAC \xF0\x9D\x84\x9E\">caf\xC3\xA9 "
        "\xF0\x9D\x84\x9E</Page>";
    const std::wstring wide =
        L"<?xml version=\"1.0\" encoding=\"utf-16\"?>"
        L"<Page Name=\"\u00e9t\u00e9 \u20ac \U0001D11E\">caf\u00e9 \U0001D11E</Page>";
    // Each source must give the same lines, so a byte order mark may not turn up as text.
    const struct
    {
        const char* name;
        std::string bytes;
    } kSources[] = {
        {"UTF-8", utf8},
        {"UTF-8 with a byte order mark", "\xEF\xBB\xBF" + utf8},
        {"UTF-16 little-endian", Utf16(wide, false)},
        {"UTF-16 big-endian", Utf16(wide, true)},
    };
    for (const auto& source : kSources)
    {
        SCOPED_TRACE(source.name);
        const Parsed parsed = ParseBytes(source.bytes);
        EXPECT_EQ(parsed.result, S_OK);
        EXPECT_EQ(parsed.lines, kLinesOfSmallPage);
    }
}

TEST(SaxReader, ParsesMarkupGivenAsTextWhateverItsDeclarationSays)
{
    auto handler = Make<RecordingHandler>();
    ComPtr<ISAXXMLReader> reader = NewReader();
    ASSERT_EQ(reader->putContentHandler(handler.Get()), S_OK);
    VARIANT input{};
    input.vt = VT_BSTR;
    // The text is already decoded, so the encoding named in its declaration must not be applied to
    // it again.
    input.bstrVal = SysAllocString(
        L"<?xml version=\"1.0\" encoding=\"utf-16\"?>"
        L"<Page Name=\"\u00e9t\u00e9 \u20ac \U0001D11E\">caf\u00e9 \U0001D11E</Page>");
    EXPECT_EQ(reader->parse(input), S_OK);
    // The VARIANT was filled by hand and is never cleared, so the string is freed here, after the
    // parse that reads it.
    SysFreeString(input.bstrVal);
    EXPECT_EQ(handler->lines, kLinesOfSmallPage);
}

TEST(SaxReader, GivesNamespaceDeclarationsAsAttributesInPlaceAndAsPrefixMappings)
{
    const Parsed parsed = ParseBytes(
        "<FixedPage xmlns=\"http://schemas.microsoft.com/xps/2005/06\" Width=\"816\" "
        "xmlns:x=\"urn:extra\" x:Tag=\"1\" xml:lang=\"en-US\">"
        "<x:Path xmlns:y=\"urn:y\" Data=\"M 0,0\"/><Glyphs/></FixedPage>");
    EXPECT_EQ(parsed.result, S_OK);
    // Prefix mappings come before the start of the element that declares them and end after its
    // end, in reverse order: x before the default. A declaration is also an attribute at its place
    // in the markup. Width has no prefix and therefore no namespace, although a default one is in
    // force; xml is bound without a declaration.
    const std::vector<std::wstring> expected = {
        L"locator",
        L"startDocument",
        L"prefix =http://schemas.microsoft.com/xps/2005/06",
        L"prefix x=urn:extra",
        L"start {http://schemas.microsoft.com/xps/2005/06}FixedPage FixedPage"
        L" [xmlns {http://www.w3.org/2000/xmlns/}xmlns=http://schemas.microsoft.com/xps/2005/06]"
        L" [Width {}Width=816]"
        L" [xmlns:x {http://www.w3.org/2000/xmlns/}x=urn:extra]"
        L" [x:Tag {urn:extra}Tag=1]"
        L" [xml:lang {http://www.w3.org/XML/1998/namespace}lang=en-US]",
        L"prefix y=urn:y",
        L"start {urn:extra}Path x:Path [xmlns:y {http://www.w3.org/2000/xmlns/}y=urn:y] [Data {}Data=M 0,0]",
        L"end x:Path",
        L"end prefix y",
        L"start {http://schemas.microsoft.com/xps/2005/06}Glyphs Glyphs",
        L"end Glyphs",
        L"end FixedPage",
        L"end prefix x",
        L"end prefix ",
        L"endDocument",
    };
    EXPECT_EQ(parsed.lines, expected);
}

TEST(SaxReader, ResolvesNamesInTheScopeOfTheirDeclarations)
{
    // An inner declaration hides an outer one until its element ends; xmlns="" leaves the default namespace.
    const Parsed parsed = ParseBytes(
        "<p:a xmlns:p=\"urn:1\" xmlns=\"urn:d\"><p:b xmlns:p=\"urn:2\" xmlns=\"\">"
        "<c/></p:b><p:d/><e/></p:a>");
    EXPECT_EQ(parsed.result, S_OK);
    std::vector<std::wstring> elements;
    for (const std::wstring& line : parsed.lines)
    {
        if (line.starts_with(L"start ") || line.starts_with(L"end "))
        {
            // Drops the attributes and keeps the names. The filter also lets the "end prefix"
            // lines through, while "startDocument" and "endDocument" lack the blank and fall out.
            elements.push_back(line.substr(0, line.find(L" [")));
        }
    }
    // Inside p:b the prefix p means urn:2 and c has no namespace. Once p:b has ended, p:d is in
    // urn:1 and e in urn:d again, so the outer declarations must be restored and not merely
    // removed.
    const std::vector<std::wstring> expected = {
        L"start {urn:1}a p:a",
        L"start {urn:2}b p:b",
        L"start {}c c",
        L"end c",
        L"end p:b",
        L"end prefix ",
        L"end prefix p",
        L"start {urn:1}d p:d",
        L"end p:d",
        L"start {urn:d}e e",
        L"end e",
        L"end p:a",
        L"end prefix ",
        L"end prefix p",
    };
    EXPECT_EQ(elements, expected);
}

TEST(SaxReader, ResolvesReferencesAndReportsTextCdataAndInstructionsButNoComments)
{
    const Parsed parsed = ParseBytes(
        "<a v=\"&amp;&lt;&gt;&quot;&apos;&#65;&#x42;\">\n <!-- note --><?job keep?>x&amp;y<![CDATA[<z>]]></a>");
    EXPECT_EQ(parsed.result, S_OK);
    // The comment leaves no line. The white space before it arrives as characters, not as
    // ignorable white space, and the CDATA section continues the text before it, which gives
    // "x&y<z>".
    const std::vector<std::wstring> expected = {
        L"locator", L"startDocument", L"start {}a a [v {}v=&<>\"'AB]", L"text \n ", L"pi job keep", L"text x&y<z>",
        L"end a",   L"endDocument",
    };
    EXPECT_EQ(parsed.lines, expected);
}

TEST(SaxReader, AttributesAnswerLookupsByNameAndRefuseBadIndexes)
{
    // The lookups run inside startElement, while the attributes are the element's.
    class LookupHandler final : public TestObject<ISAXContentHandler>
    {
    public:
        std::vector<std::wstring> found;
        HRESULT STDMETHODCALLTYPE putDocumentLocator(ISAXLocator*) override { return S_OK; }
        HRESULT STDMETHODCALLTYPE startDocument() override { return S_OK; }
        HRESULT STDMETHODCALLTYPE endDocument() override { return S_OK; }
        HRESULT STDMETHODCALLTYPE startPrefixMapping(const wchar_t*, int, const wchar_t*, int) override { return S_OK; }
        HRESULT STDMETHODCALLTYPE endPrefixMapping(const wchar_t*, int) override { return S_OK; }
        HRESULT STDMETHODCALLTYPE startElement(const wchar_t*, int, const wchar_t*, int, const wchar_t*, int,
                                               ISAXAttributes* attributes) override
        {
            const wchar_t* value = nullptr;
            int length = 0;
            int index = -1;
            // The lengths count characters without a terminator: 5 for "x:Tag", 9 for "urn:extra".
            EXPECT_EQ(attributes->getValueFromQName(L"x:Tag", 5, &value, &length), S_OK);
            found.push_back(Text(value, length));
            EXPECT_EQ(attributes->getValueFromName(L"urn:extra", 9, L"Tag", 3, &value, &length), S_OK);
            found.push_back(Text(value, length));
            // Declarations count as attributes, so xmlns:x has index 0, Width 1 and x:Tag 2. That
            // makes 3, used below, the first index past the end.
            EXPECT_EQ(attributes->getIndexFromQName(L"Width", 5, &index), S_OK);
            found.push_back(std::to_wstring(index));
            // Tag is in urn:extra, so a search for it without a namespace finds nothing.
            EXPECT_EQ(attributes->getIndexFromName(L"", 0, L"Tag", 3, &index), E_INVALIDARG);
            EXPECT_EQ(attributes->getValue(3, &value, &length), E_INVALIDARG);
            EXPECT_EQ(attributes->getValue(-1, &value, &length), E_INVALIDARG);
            EXPECT_EQ(attributes->getQName(0, nullptr, &length), E_POINTER);
            return S_OK;
        }
        HRESULT STDMETHODCALLTYPE endElement(const wchar_t*, int, const wchar_t*, int, const wchar_t*, int) override
        {
            return S_OK;
        }
        HRESULT STDMETHODCALLTYPE characters(const wchar_t*, int) override { return S_OK; }
        HRESULT STDMETHODCALLTYPE ignorableWhitespace(const wchar_t*, int) override { return S_OK; }
        HRESULT STDMETHODCALLTYPE processingInstruction(const wchar_t*, int, const wchar_t*, int) override
        {
            return S_OK;
        }
        HRESULT STDMETHODCALLTYPE skippedEntity(const wchar_t*, int) override { return S_OK; }
    };
    auto lookup = Make<LookupHandler>();
    ComPtr<ISAXXMLReader> reader = NewReader();
    ASSERT_EQ(reader->putContentHandler(lookup.Get()), S_OK);
    ComPtr<ISAXContentHandler> current;
    // The reader must hand back the very object it was given, not a wrapper around it.
    ASSERT_EQ(reader->getContentHandler(&current), S_OK);
    EXPECT_EQ(current.Get(), lookup.Get());
    EXPECT_EQ(ParseUnknown(reader.Get(), StreamOver("<a xmlns:x=\"urn:extra\" Width=\"8\" x:Tag=\"t\"/>").Get()), S_OK);
    // Also shows that startElement ran at all; without it the list would be empty and none of the
    // checks inside would have been made.
    EXPECT_EQ(lookup->found, (std::vector<std::wstring>{L"t", L"t", L"1"}));
}

TEST(SaxReader, RefusesADocumentTypeDeclarationBeforeAnyElement)
{
    // An internal subset with an entity, a reference to an outside file and a bare declaration are
    // all refused. The code is its own, apart from that of malformed markup.
    const char* kDocuments[] = {
        "<!DOCTYPE a [<!ENTITY e \"expanded\">]><a>&e;</a>",
        "<?xml version=\"1.0\"?><!DOCTYPE a SYSTEM \"http://localhost:9/never.dtd\"><a/>",
        "<!DOCTYPE a><a/>",
    };
    for (const char* document : kDocuments)
    {
        SCOPED_TRACE(document);
        const Parsed parsed = ParseBytes(document);
        EXPECT_EQ(parsed.result, XML_E_DTD_PROHIBITED);
        // Parsing stops at the declaration itself, so no element is reported and the entity in the
        // first document is never expanded into text.
        EXPECT_EQ(parsed.lines, (std::vector<std::wstring>{L"locator", L"startDocument"}));
    }
}

TEST(SaxReader, FailsMalformedMarkupWithItsCodeAndNoEndDocument)
{
    // Besides broken nesting the rows cover the rules for namespaces: an undeclared prefix, a
    // prefix bound to an empty name, a second colon, and the reserved prefixes xml and xmlns. With
    // p and q both bound to urn:u, p:x and q:x are the same attribute twice. The last row holds
    // bytes that are not valid UTF-8.
    const struct
    {
        const char* markup;
        HRESULT code;
    } kCases[] = {
        {"", XML_E_EMPTY_DOCUMENT},
        {"  \n ", XML_E_EMPTY_DOCUMENT},
        {"<a><b></a>", XML_E_PARSE_FAILED},
        {"<a>", XML_E_PARSE_FAILED},
        {"<a/><b/>", XML_E_PARSE_FAILED},
        {"<a>&undeclared;</a>", XML_E_PARSE_FAILED},
        {"<a x=\"1\" x=\"2\"/>", XML_E_PARSE_FAILED},
        {"<p:a/>", XML_E_PARSE_FAILED},
        {"<a p:x=\"1\"/>", XML_E_PARSE_FAILED},
        {"<a xmlns:p=\"\"/>", XML_E_PARSE_FAILED},
        {"<a xmlns:p=\"urn:u\" xmlns:q=\"urn:u\" p:x=\"1\" q:x=\"2\"/>", XML_E_PARSE_FAILED},
        {"<a:b:c xmlns:a=\"urn:u\"/>", XML_E_PARSE_FAILED},
        {"<a xmlns:xml=\"urn:other\"/>", XML_E_PARSE_FAILED},
        {"<a xmlns:xmlns=\"urn:other\"/>", XML_E_PARSE_FAILED},
        {"<a xmlns:=\"urn:other\"/>", XML_E_PARSE_FAILED},
        {"<a>\xFF\xFE</a>", XML_E_PARSE_FAILED},
    };
    for (const auto& sample : kCases)
    {
        SCOPED_TRACE(sample.markup);
        const Parsed parsed = ParseBytes(sample.markup);
        EXPECT_EQ(parsed.result, sample.code);
        // Events reported before the error are allowed. The test for an empty list comes first,
        // since back() needs at least one line.
        EXPECT_TRUE(parsed.lines.empty() || parsed.lines.back() != L"endDocument");
    }
}

// A stream that hands out its bytes and then fails.
class FailingStream final : public TestObject<ISequentialStream>
{
public:
    HRESULT STDMETHODCALLTYPE Read(void* pv, ULONG cb, ULONG* pcbRead) override
    {
        // The first read succeeds with at most the 13 bytes of the unfinished page; every later
        // one fails, so the reader meets the error in the middle of a document.
        if (m_served)
        {
            return E_ACCESSDENIED;
        }
        m_served = true;
        const std::string start = "<Page><Path/>";
        const ULONG count = std::min<ULONG>(cb, static_cast<ULONG>(start.size()));
        std::memcpy(pv, start.data(), count);
        *pcbRead = count;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE Write(const void*, ULONG, ULONG*) override { return E_NOTIMPL; }

private:
    bool m_served = false;
};

TEST(SaxReader, ReportsASourceThatFailsToRead)
{
    auto handler = Make<RecordingHandler>();
    ComPtr<ISAXXMLReader> reader = NewReader();
    ASSERT_EQ(reader->putContentHandler(handler.Get()), S_OK);
    // The stream's own E_ACCESSDENIED is not passed on; the reader answers with its code for a
    // failed read. The temporary stream lives until the call has returned.
    EXPECT_EQ(ParseUnknown(reader.Get(), Make<FailingStream>().Get()), XML_E_READ_FAILED);
    EXPECT_TRUE(handler->lines.empty() || handler->lines.back() != L"endDocument");
}

TEST(SaxReader, RefusesSourcesItCannotRead)
{
    ComPtr<ISAXXMLReader> reader = NewReader();
    VARIANT number{};
    number.vt = VT_I4;
    number.lVal = 1;
    // A number is no kind of source, a null object is a missing pointer, and an object without a
    // stream interface is an invalid argument; each case must end in an error code.
    EXPECT_EQ(reader->parse(number), E_INVALIDARG);
    EXPECT_EQ(ParseUnknown(reader.Get(), nullptr), E_POINTER);
    // An object that is no stream.
    EXPECT_EQ(ParseUnknown(reader.Get(), Make<RecordingHandler>().Get()), E_INVALIDARG);
}

TEST(SaxReader, StopsAtAHandlerFailureAndReturnsIt)
{
    constexpr HRESULT kHandlerFailure = MakeHresult(0x80041234);
    auto handler = Make<RecordingHandler>();
    // Index 1 is the element b. Its start is recorded before the failure, and neither its end, nor
    // c, nor endDocument may follow.
    handler->onStartElement = [](int index) { return index == 1 ? kHandlerFailure : S_OK; };
    const Parsed parsed = ParseBytes("<a><b/><c/></a>", handler);
    EXPECT_EQ(parsed.result, kHandlerFailure);
    EXPECT_EQ(parsed.lines, (std::vector<std::wstring>{L"locator", L"startDocument", L"start {}a a", L"start {}b b"}));
}

TEST(SaxReader, PassesAHandlerExceptionToTheCallerAndStaysUsable)
{
    auto handler = Make<RecordingHandler>();
    handler->onStartElement = [](int index) -> HRESULT
    {
        if (index == 1)
        {
            throw std::logic_error("FixedPage Hegiht/Width attribute is required by XPS.");
        }
        return S_OK;
    };
    ComPtr<ISAXXMLReader> reader = NewReader();
    ASSERT_EQ(reader->putContentHandler(handler.Get()), S_OK);
    try
    {
        ParseUnknown(reader.Get(), StreamOver("<a><b/><c/></a>").Get());
        // Reached when parse returns normally, which would mean that the exception was lost on its
        // way through the reader.
        ADD_FAILURE() << "parse returned";
    }
    catch (const std::logic_error& error)
    {
        EXPECT_STREQ(error.what(), "FixedPage Hegiht/Width attribute is required by XPS.");
    }
    EXPECT_EQ(handler->lines,
              (std::vector<std::wstring>{L"locator", L"startDocument", L"start {}a a", L"start {}b b"}));

    // Without the hook the handler succeeds again. The same reader and handler are used on
    // purpose, to show that the broken-off parse left nothing behind.
    handler->onStartElement = nullptr;
    handler->lines.clear();
    EXPECT_EQ(ParseUnknown(reader.Get(), StreamOver("<d/>").Get()), S_OK);
    // Five lines: locator, startDocument, the start and end of d, and endDocument. A remainder of
    // the first document would add to them.
    EXPECT_EQ(handler->lines.size(), 5u);
}

TEST(SaxReader, ChecksADocumentWithoutAHandler)
{
    ComPtr<ISAXXMLReader> reader = NewReader();
    // Without a handler there are no events to compare, so the result alone tells good markup from
    // bad.
    EXPECT_EQ(ParseUnknown(reader.Get(), StreamOver("<a><b/></a>").Get()), S_OK);
    EXPECT_EQ(ParseUnknown(reader.Get(), StreamOver("<a><b></a>").Get()), XML_E_PARSE_FAILED);
}

// A page of many elements, generated as it is read; it counts what the reader has taken.
class GeneratedPage final : public TestObject<ISequentialStream>
{
public:
    static constexpr std::string_view kHead = "<FixedPage Width=\"816\" Height=\"1056\">";
    static constexpr std::string_view kElement =
        "<Path Data=\"M 10,10 L 200,10 200,300 10,300 Z\" Fill=\"#FF000000\"/>\n";
    static constexpr std::string_view kTail = "</FixedPage>";

    // The head has 37 bytes, an element 66 and the tail 12, so the size follows from the number of
    // elements without building the page.
    explicit GeneratedPage(std::size_t elements) : m_size(kHead.size() + elements * kElement.size() + kTail.size()) {}

    std::size_t Size() const { return m_size; }
    std::size_t Served() const { return m_served; }

    // Fills the whole request unless the page ends first, so a short count with S_FALSE means the
    // end of the data. After the end it gives 0 bytes.
    HRESULT STDMETHODCALLTYPE Read(void* pv, ULONG cb, ULONG* pcbRead) override
    {
        auto* out = static_cast<char*>(pv);
        ULONG count = 0;
        while (count < cb && m_served < m_size)
        {
            out[count++] = ByteAt(m_served++);
        }
        *pcbRead = count;
        return count < cb ? S_FALSE : S_OK;
    }
    HRESULT STDMETHODCALLTYPE Write(const void*, ULONG, ULONG*) override { return E_NOTIMPL; }

private:
    // Computes the byte at an offset, so the page never lies in memory. Offset 104 is past the 37
    // bytes of the head; the remaining 67 modulo 66 is 1, the second character of an element. The
    // offset must be less than the size.
    char ByteAt(std::size_t offset) const
    {
        if (offset < kHead.size())
        {
            return kHead[offset];
        }
        const std::size_t body = m_size - kHead.size() - kTail.size();
        if (offset - kHead.size() < body)
        {
            return kElement[(offset - kHead.size()) % kElement.size()];
        }
        return kTail[offset - kHead.size() - body];
    }

    std::size_t m_size;
    std::size_t m_served = 0;
};

// At each Path it checks how far ahead of that element the reader has read.
class LookAheadHandler final : public TestObject<ISAXContentHandler>
{
public:
    // Keeps a reference to the page without owning it, so the page must outlive the handler.
    explicit LookAheadHandler(const GeneratedPage& page) : m_page(page) {}

    std::size_t paths = 0;
    std::size_t servedAtFirstEvent = 0;
    std::size_t greatestLead = 0;
    bool ended = false;

    HRESULT STDMETHODCALLTYPE putDocumentLocator(ISAXLocator*) override { return S_OK; }
    HRESULT STDMETHODCALLTYPE startDocument() override
    {
        // A reader that loaded the whole source before parsing would show the full size here.
        servedAtFirstEvent = m_page.Served();
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE endDocument() override
    {
        ended = true;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE startPrefixMapping(const wchar_t*, int, const wchar_t*, int) override { return S_OK; }
    HRESULT STDMETHODCALLTYPE endPrefixMapping(const wchar_t*, int) override { return S_OK; }
    HRESULT STDMETHODCALLTYPE startElement(const wchar_t*, int, const wchar_t* local, int localLength, const wchar_t*,
                                           int, ISAXAttributes*) override
    {
        if (Text(local, localLength) == L"Path")
        {
            // The offset of this element's first byte, with paths still counting the elements
            // before it: 37 for the first, 103 for the second. The reader must have taken the
            // element to report it, so the bytes served are beyond this offset and the unsigned
            // difference does not wrap.
            const std::size_t position = GeneratedPage::kHead.size() + paths * GeneratedPage::kElement.size();
            greatestLead = std::max(greatestLead, m_page.Served() - position);
            ++paths;
        }
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE endElement(const wchar_t*, int, const wchar_t*, int, const wchar_t*, int) override
    {
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE characters(const wchar_t*, int) override { return S_OK; }
    HRESULT STDMETHODCALLTYPE ignorableWhitespace(const wchar_t*, int) override { return S_OK; }
    HRESULT STDMETHODCALLTYPE processingInstruction(const wchar_t*, int, const wchar_t*, int) override { return S_OK; }
    HRESULT STDMETHODCALLTYPE skippedEntity(const wchar_t*, int) override { return S_OK; }

private:
    const GeneratedPage& m_page;
};

TEST(SaxReader, StreamsALargePageReadingOnlyAFewPiecesAhead)
{
    // About 80 MB of markup: more than a document source may hold whole.
    constexpr std::size_t kElements = 1'200'000;
    // In bytes, 262144, against 79,200,049 in the page. The limit leaves room for buffers but not
    // for a reader that gathers the document first.
    constexpr std::size_t kMostLookAhead = 256u << 10;
    // Declared before the handler that refers to it, and so released after it.
    auto page = Make<GeneratedPage>(kElements);
    auto handler = Make<LookAheadHandler>(*page.Get());
    ComPtr<ISAXXMLReader> reader = NewReader();
    ASSERT_EQ(reader->putContentHandler(handler.Get()), S_OK);
    EXPECT_EQ(ParseUnknown(reader.Get(), page.Get()), S_OK);
    EXPECT_TRUE(handler->ended);
    EXPECT_EQ(handler->paths, kElements);
    // The reader took the page to its last byte, so the small lead is not the result of stopping
    // early.
    EXPECT_EQ(page->Served(), page->Size());
    EXPECT_LE(handler->servedAtFirstEvent, kMostLookAhead);
    EXPECT_LE(handler->greatestLead, kMostLookAhead);
}

}  // namespace
