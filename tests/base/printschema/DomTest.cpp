// The platform's DOM as the print-schema code relies on it.
#include <gtest/gtest.h>

#include <atlbase.h>

#include "TicketFixtures.h"
#include "xml/XmlUtility.h"

namespace
{

using namespace printschema_testing;

// Uses EXPECT because gtest's ASSERT macros return without a value and so work only in void
// functions.
ComPtr<IXMLDOMDocument2> NewDocument()
{
    ComPtr<IXMLDOMDocument2> document;
    EXPECT_EQ(CoCreateInstance(CLSID_FreeThreadedDOMDocument60, nullptr, CLSCTX_ALL, __uuidof(IXMLDOMDocument2),
                               reinterpret_cast<void**>(document.ReleaseAndGetAddressOf())),
              S_OK);
    return document;
}

// TRUE ties the memory block to the stream, which frees it on its last release. The seek back is
// needed because writing leaves the position at the end, where a load would find nothing to read.
ComPtr<IStream> BytesStream(const std::string& bytes)
{
    ComPtr<IStream> stream;
    EXPECT_EQ(CreateStreamOnHGlobal(nullptr, TRUE, &stream), S_OK);
    ULONG written = 0;
    stream->Write(bytes.data(), static_cast<ULONG>(bytes.size()), &written);
    stream->Seek(LARGE_INTEGER{0}, STREAM_SEEK_SET, nullptr);
    return stream;
}

// Detach hands the added reference to the variant, which releases it when destroyed. Were the
// ComPtr to keep it, the same reference would be released twice. The HRESULT is returned unchecked
// so that callers can tell S_OK from S_FALSE.
HRESULT LoadStream(IXMLDOMDocument2* document, IStream* stream, VARIANT_BOOL* parsed)
{
    ATL::CComVariant source;
    source.vt = VT_UNKNOWN;
    source.punkVal = ComPtr<IUnknown>(stream).Detach();
    return document->load(source, parsed);
}

// The variant owns the allocated string and frees it. The binding belongs to this one document, so
// each document that is queried with psf needs its own call. An ASSERT failing here leaves only
// this helper, not the test that called it.
void BindPsf(IXMLDOMDocument2* document)
{
    ATL::CComVariant namespaces;
    namespaces.vt = VT_BSTR;
    namespaces.bstrVal =
        SysAllocString(L"xmlns:psf='http://schemas.microsoft.com/windows/2003/08/printing/printschemaframework'");
    ASSERT_EQ(document->setProperty(ATL::CComBSTR(L"SelectionNamespaces"), namespaces), S_OK);
}

// Starts at -1 so that a length never filled in cannot pass for an empty list.
long Length(IXMLDOMNodeList* list)
{
    long length = -1;
    EXPECT_EQ(list->get_length(&length), S_OK);
    return length;
}

// A copy of a parse error in plain values, which stays as it is when the document is loaded again.
struct ParseResult
{
    long code;
    long line;
    long position;
    std::string reason;
    std::string source;
};

ParseResult ParseErrorOf(IXMLDOMDocument2* document)
{
    ComPtr<IXMLDOMParseError> error;
    EXPECT_EQ(document->get_parseError(&error), S_OK);
    // Zeroed first, so a getter that fails leaves 0 and not a random number.
    ParseResult result{};
    ATL::CComBSTR reason;
    ATL::CComBSTR source;
    error->get_errorCode(&result.code);
    error->get_line(&result.line);
    error->get_linepos(&result.position);
    error->get_reason(&reason);
    error->get_srcText(&source);
    result.reason = Narrow(reason);
    result.source = Narrow(source);
    return result;
}

// Written exactly as the DOM serialises it, without blanks and with double quotes, because tests
// compare it with serialised nodes character by character.
const std::string kFeature = "<psf:Feature name=\"psk:JobInputBin\"><psf:Option name=\"psk:Tray1\"/></psf:Feature>";

TEST(Dom, LoadsUtf8AndUtf16AndDropsWhiteSpaceBetweenElements)
{
    const std::string utf8 = Ticket("\n  " + kFeature +
                                    "\n  <psf:Feature name=\"psk:PageOrientation\">\n"
                                    "    <psf:Option name=\"psk:Portrait\"/>\n  </psf:Feature>\n");
    // The same document in UTF-16LE with a byte order mark and a declaration that says so.
    std::string utf16 = "\xFF\xFE";
    // The declaration has to name the encoding that the bytes really use, so only that name is
    // replaced. The 5 is the length of UTF-8.
    std::string declared = utf8;
    declared.replace(declared.find("UTF-8"), 5, "UTF-16");
    // In UTF-16LE an ASCII character is its own byte followed by a zero byte, so 'a' becomes 61
    // 00. This shortcut holds only because the ticket is pure ASCII.
    for (char c : declared)
    {
        utf16 += c;
        utf16 += '\0';
    }
    // The cast gives both pointers the same type, which a braced list in a range-based for
    // requires; utf16 is not const, utf8 is.
    for (const std::string* bytes : {&utf8, static_cast<const std::string*>(&utf16)})
    {
        ComPtr<IXMLDOMDocument2> document = NewDocument();
        VARIANT_BOOL parsed = VARIANT_FALSE;
        ASSERT_EQ(LoadStream(document.Get(), BytesStream(*bytes).Get(), &parsed), S_OK);
        ASSERT_EQ(parsed, VARIANT_TRUE);
        ComPtr<IXMLDOMElement> root;
        ASSERT_EQ(document->get_documentElement(&root), S_OK);
        ComPtr<IXMLDOMNodeList> children;
        ASSERT_EQ(root->get_childNodes(&children), S_OK);
        // Two children and not five: the line breaks and indents around the features did not
        // become text nodes.
        EXPECT_EQ(Length(children.Get()), 2);
        ComPtr<IXMLDOMNode> first;
        ASSERT_EQ(children->get_item(0, &first), S_OK);
        EXPECT_EQ(Xml(first.Get()), kFeature);
    }
    // loadXML takes text that is already Unicode, whatever its declaration names.
    ComPtr<IXMLDOMDocument2> document = NewDocument();
    VARIANT_BOOL parsed = VARIANT_FALSE;
    EXPECT_EQ(document->loadXML(ATL::CComBSTR(Wide(declared).c_str()), &parsed), S_OK);
    EXPECT_EQ(parsed, VARIANT_TRUE);
}

// The three documents carry an internal subset with nested entities, where &b; would expand to 8
// times 10 characters, an external DTD, and an external entity. All must end with the code for a
// prohibited DTD; a failure to read the file or reach the address would show another code.
TEST(Dom, RefusesADtdAndFetchesNothing)
{
    const std::string kDocuments[] = {
        "<!DOCTYPE t [<!ENTITY a \"aaaaaaaaaa\"><!ENTITY b \"&a;&a;&a;&a;&a;&a;&a;&a;\">]><t>&b;</t>",
        "<?xml version=\"1.0\"?>\n<!DOCTYPE t SYSTEM \"file:///etc/passwd\"><t/>",
        "<!DOCTYPE t [<!ENTITY e SYSTEM \"http://127.0.0.1:9/x\">]><t>&e;</t>",
    };
    for (const std::string& text : kDocuments)
    {
        ComPtr<IXMLDOMDocument2> document = NewDocument();
        // Starts as true, so that the check for false proves that the call wrote to it.
        VARIANT_BOOL parsed = VARIANT_TRUE;
        // S_FALSE counts as success for the SUCCEEDED macro. A caller that wants to notice a
        // refused document has to compare with S_OK or look at the parsed flag.
        EXPECT_EQ(LoadStream(document.Get(), BytesStream(text).Get(), &parsed), S_FALSE) << text;
        EXPECT_EQ(parsed, VARIANT_FALSE);
        const ParseResult error = ParseErrorOf(document.Get());
        EXPECT_EQ(error.code, XML_E_DTD_PROHIBITED) << text;
        EXPECT_NE(error.reason.find("DTD"), std::string::npos);
        ComPtr<IXMLDOMElement> root;
        // Nothing of the refused document is kept, not even its root.
        EXPECT_EQ(document->get_documentElement(&root), S_FALSE);
    }
}

TEST(Dom, ReportsWhereMarkupIsBroken)
{
    ComPtr<IXMLDOMDocument2> document = NewDocument();
    VARIANT_BOOL parsed = VARIANT_TRUE;
    EXPECT_EQ(document->loadXML(ATL::CComBSTR(L"<a>\n  <b></c>\n</a>"), &parsed), S_FALSE);
    const ParseResult error = ParseErrorOf(document.Get());
    EXPECT_EQ(error.code, XML_E_PARSE_FAILED);
    EXPECT_EQ(error.line, 2);
    EXPECT_GT(error.position, 0);
    EXPECT_EQ(error.source, "  <b></c>");
    EXPECT_FALSE(error.reason.empty());

    // The same document is loaded again, and its error object now describes the new failure. Empty
    // text has a code of its own.
    EXPECT_EQ(document->loadXML(ATL::CComBSTR(L""), &parsed), S_FALSE);
    EXPECT_EQ(ParseErrorOf(document.Get()).code, XML_E_EMPTY_DOCUMENT);
}

// MSXML exposes xmlns declarations in the attribute map. The expected list fixes their order as in
// the ticket's root, with version behind them.
TEST(Dom, ShowsNamespaceDeclarationsAsAttributesBeforeTheOthers)
{
    ComPtr<IXMLDOMDocument2> document = Load(Ticket(""));
    ComPtr<IXMLDOMElement> root;
    ASSERT_EQ(document->get_documentElement(&root), S_OK);
    ComPtr<IXMLDOMNamedNodeMap> attributes;
    ASSERT_EQ(root->get_attributes(&attributes), S_OK);
    std::vector<std::string> names;
    // Taking the address of a ComPtr releases what it held, so each round can reuse the variable.
    // The loop has to compare with S_OK because the end of the map is reported as S_FALSE, which
    // is not a failure code.
    for (ComPtr<IXMLDOMNode> attribute; attributes->nextNode(&attribute) == S_OK;)
    {
        ATL::CComBSTR name;
        attribute->get_nodeName(&name);
        names.push_back(Narrow(name));
    }
    EXPECT_EQ(names, (std::vector<std::string>{"xmlns:psf", "xmlns:xsi", "xmlns:xsd", "xmlns:psk", "version"}));
    ComPtr<IXMLDOMNode> past;
    EXPECT_EQ(attributes->nextNode(&past), S_FALSE);
    attributes->reset();
    ComPtr<IXMLDOMNode> declaration;
    ASSERT_EQ(attributes->getNamedItem(ATL::CComBSTR(L"xmlns:psk"), &declaration), S_OK);
    ATL::CComVariant uri;
    // The value of a declaration is the namespace URI as a string variant, which allows looking up
    // the URI that a prefix stands for.
    ASSERT_EQ(declaration->get_nodeValue(&uri), S_OK);
    EXPECT_EQ(Narrow(uri.bstrVal), "http://schemas.microsoft.com/windows/2003/08/printing/printschemakeywords");
    ComPtr<IXMLDOMNode> missing;
    // A missing name is S_FALSE with a null pointer, so callers must check the pointer or the
    // exact code before using the node.
    EXPECT_EQ(attributes->getNamedItem(ATL::CComBSTR(L"xmlns:none"), &missing), S_FALSE);
    EXPECT_FALSE(missing);
}

TEST(Dom, SelectsWithXPathUnderTheBoundPrefixes)
{
    ComPtr<IXMLDOMDocument2> document =
        Load(Ticket(kFeature + "<psf:Feature name=\"psk:PageOrientation\"><psf:Option name=\"psk:Portrait\"/>"
                               "</psf:Feature>"));
    ComPtr<IXMLDOMNodeList> list;
    // Without a binding the prefix is unknown to XPath.
    EXPECT_TRUE(FAILED(document->selectNodes(ATL::CComBSTR(L"//psf:Feature"), &list)));
    // From here on the same query succeeds: the binding takes effect on a document that is already
    // loaded.
    BindPsf(document.Get());
    ASSERT_EQ(document->selectNodes(ATL::CComBSTR(L"//psf:Feature"), &list), S_OK);
    EXPECT_EQ(Length(list.Get()), 2);
    ComPtr<IXMLDOMNode> item;
    // The list keeps a cursor. Two steps reach the second feature, a third reports the end, and
    // after reset() the next step gives the first feature again, which item holds from then on.
    ASSERT_EQ(list->nextNode(&item), S_OK);
    ASSERT_EQ(list->nextNode(&item), S_OK);
    EXPECT_EQ(list->nextNode(&item), S_FALSE);
    EXPECT_EQ(list->reset(), S_OK);
    ASSERT_EQ(list->nextNode(&item), S_OK);
    EXPECT_EQ(Xml(item.Get()), kFeature);
    ComPtr<IXMLDOMNode> beyond;
    // Indexes start at 0, so 2 is the first one past a list of two.
    EXPECT_EQ(list->get_item(2, &beyond), S_FALSE);

    ComPtr<IXMLDOMNode> option;
    // Without a leading slash the path is relative to the node it is called on. It selects the
    // attribute itself, whose text is its value.
    ASSERT_EQ(item->selectSingleNode(ATL::CComBSTR(L"psf:Option/@name"), &option), S_OK);
    ATL::CComBSTR text;
    option->get_text(&text);
    EXPECT_EQ(Narrow(text), "psk:Tray1");
    // The variable still held the attribute found above; a query without a match must leave it
    // null and not with the old node.
    EXPECT_EQ(document->selectSingleNode(ATL::CComBSTR(L"//psf:Feature[@name='psk:None']"), &option), S_FALSE);
    EXPECT_FALSE(option);
    // The same node, asked for twice, is the same object.
    ComPtr<IXMLDOMNode> again;
    ASSERT_EQ(document->selectSingleNode(ATL::CComBSTR(L"//psf:Feature"), &again), S_OK);
    // Compares addresses, not content. Code may therefore recognise a node by its pointer as long
    // as it holds a reference to it.
    EXPECT_EQ(again.Get(), item.Get());
}

TEST(Dom, BuildsNamespacedNodesThatSerialiseUnderTheTreesDeclarations)
{
    ComPtr<IXMLDOMDocument2> document = Load(Ticket(""));
    ATL::CComVariant elementType;
    elementType.vt = VT_I4;
    elementType.lVal = NODE_ELEMENT;
    ATL::CComVariant attributeType;
    attributeType.vt = VT_I4;
    attributeType.lVal = NODE_ATTRIBUTE;
    const ATL::CComBSTR framework(L"http://schemas.microsoft.com/windows/2003/08/printing/printschemaframework");
    ComPtr<IXMLDOMNode> value;
    // createNode gets the namespace URI explicitly and does not look up the prefix, so prefix and
    // URI must be passed as a matching pair.
    ASSERT_EQ(document->createNode(elementType, ATL::CComBSTR(L"psf:Value"), framework, &value), S_OK);
    ComPtr<IXMLDOMNode> type;
    ASSERT_EQ(document->createNode(attributeType, ATL::CComBSTR(L"xsi:type"),
                                   ATL::CComBSTR(L"http://www.w3.org/2001/XMLSchema-instance"), &type),
              S_OK);
    // The value is set through the attribute interface, which the general node pointer has to be
    // asked for; both refer to the same node.
    ComPtr<IXMLDOMAttribute> typeAttribute;
    ASSERT_EQ(type.As(&typeAttribute), S_OK);
    ATL::CComVariant typeText;
    typeText.vt = VT_BSTR;
    typeText.bstrVal = SysAllocString(L"xsd:integer");
    ASSERT_EQ(typeAttribute->put_value(typeText), S_OK);
    ComPtr<IXMLDOMElement> valueElement;
    ASSERT_EQ(value.As(&valueElement), S_OK);
    // The second argument would receive an attribute that this one replaces; null says that the
    // caller does not want it.
    ASSERT_EQ(valueElement->setAttributeNode(typeAttribute.Get(), nullptr), S_OK);
    ASSERT_EQ(value->put_text(ATL::CComBSTR(L"210000")), S_OK);
    // Unattached, the element declares what it uses.
    EXPECT_EQ(Xml(value.Get()),
              "<psf:Value xmlns:psf=\"http://schemas.microsoft.com/windows/2003/08/printing/printschemaframework\" "
              "xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" xsi:type=\"xsd:integer\">210000</psf:Value>");
    ComPtr<IXMLDOMElement> root;
    ASSERT_EQ(document->get_documentElement(&root), S_OK);
    // The append moves the element itself, so value still points to the node, now inside the tree.
    // It is printed again below without the two declarations, as the root already has them.
    ASSERT_EQ(root->appendChild(value.Get(), nullptr), S_OK);
    // Under the root, the root's declarations serve.
    EXPECT_EQ(Xml(value.Get()), "<psf:Value xsi:type=\"xsd:integer\">210000</psf:Value>");
    ATL::CComBSTR uri;
    // The shorter markup has not changed the node: it is still in the same namespace.
    ASSERT_EQ(value->get_namespaceURI(&uri), S_OK);
    EXPECT_EQ(Narrow(uri), Narrow(framework));

    // A document holds one document element.
    ComPtr<IXMLDOMNode> second;
    ASSERT_EQ(document->createNode(elementType, ATL::CComBSTR(L"psf:PrintTicket"), framework, &second), S_OK);
    EXPECT_TRUE(FAILED(document->appendChild(second.Get(), nullptr)));
    // Nor can a node go below itself.
    EXPECT_TRUE(FAILED(value->appendChild(root.Get(), nullptr)));
}

TEST(Dom, MovesNodesBetweenDocumentsThatOutliveTheirSource)
{
    ComPtr<IXMLDOMDocument2> target = Load(Ticket(""));
    // Declared outside the block so that it is still held after the source document's last
    // reference is gone.
    ComPtr<IXMLDOMNode> clone;
    {
        // The source's feature uses prefixes declared only on the source's root.
        ComPtr<IXMLDOMDocument2> source = Load(
            "<f:PrintTicket xmlns:f=\"http://schemas.microsoft.com/windows/2003/08/printing/printschemaframework\">"
            "<f:Feature name=\"psk:JobInputBin\"><f:Option name=\"psk:Tray1\"/></f:Feature></f:PrintTicket>");
        BindPsf(source.Get());
        ComPtr<IXMLDOMNode> feature;
        ASSERT_EQ(source->selectSingleNode(ATL::CComBSTR(L"//psf:Feature"), &feature), S_OK);
        // VARIANT_TRUE copies the subtree with its option; a shallow copy would hold the feature
        // and its attributes only. The clone is made before the original is removed, and the
        // removal does not touch it.
        ASSERT_EQ(feature->cloneNode(VARIANT_TRUE, &clone), S_OK);
        ComPtr<IXMLDOMNode> removed;
        ComPtr<IXMLDOMNode> parent;
        ASSERT_EQ(feature->get_parentNode(&parent), S_OK);
        ASSERT_EQ(parent->removeChild(feature.Get(), &removed), S_OK);
        // removeChild returns the very node it took out, not a copy.
        EXPECT_EQ(removed.Get(), feature.Get());
        ComPtr<IXMLDOMElement> sourceRoot;
        ASSERT_EQ(source->get_documentElement(&sourceRoot), S_OK);
        // With its only child gone, the root is written as an empty element.
        EXPECT_EQ(Xml(sourceRoot.Get()),
                  "<f:PrintTicket xmlns:f=\"http://schemas.microsoft.com/windows/2003/08/printing/"
                  "printschemaframework\"/>");
    }
    ComPtr<IXMLDOMElement> root;
    ASSERT_EQ(target->get_documentElement(&root), S_OK);
    ASSERT_EQ(root->appendChild(clone.Get(), nullptr), S_OK);
    // Gives up the test's own reference, so that from here on the target's tree alone keeps the
    // node alive.
    clone = nullptr;
    // The copy keeps its own prefix, declared where the target's root does not declare it.
    EXPECT_EQ(Xml(root.Get()), std::string(kTicketStart) +
                                   "<f:Feature xmlns:f=\"http://schemas.microsoft.com/windows/2003/08/printing/"
                                   "printschemaframework\" name=\"psk:JobInputBin\"><f:Option name=\"psk:Tray1\"/>"
                                   "</f:Feature>" +
                                   kTicketEnd);
    // The binding made on the source does not carry over with the node. The query then finds
    // f:Feature through psf because XPath compares namespace URIs and not prefixes.
    BindPsf(target.Get());
    EXPECT_EQ(OptionOf(target.Get(), "psk:JobInputBin"), "psk:Tray1");
}

TEST(Dom, DocumentStreamReadsTheMarkupAndTakesWrittenMarkup)
{
    ComPtr<IXMLDOMDocument2> document = Load(Ticket(kFeature));
    // ToString() puts an XML declaration with a line break in front and ends with another line
    // break. The document read through its stream below has to match this text byte for byte.
    const std::string saved = base::xml::XmlUtility::ToString(document.Get());
    EXPECT_EQ(saved, std::string("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n") + kTicketStart + kFeature +
                         kTicketEnd + "\n");
    // Each query for the stream starts at the beginning.
    for (int round = 0; round < 2; ++round)
    {
        ComPtr<IStream> stream;
        ASSERT_EQ(document.As(&stream), S_OK);
        // Ten bytes more than expected, so that surplus output would show up and not be cut off;
        // the count then trims the buffer to what was read.
        std::string read(saved.size() + 10, '\0');
        ULONG count = 0;
        ASSERT_EQ(stream->Read(read.data(), static_cast<ULONG>(read.size()), &count), S_OK);
        read.resize(count);
        EXPECT_EQ(read, saved);
    }

    ComPtr<IXMLDOMDocument2> written = NewDocument();
    ComPtr<IStream> stream;
    ASSERT_EQ(written.As(&stream), S_OK);
    const std::string markup = Ticket("<psf:Feature name=\"psk:PageOrientation\"/>");
    ULONG count = 0;
    // Writing only hands over bytes. Seeking back to the start is what makes the document take
    // them in, so the root is available only after the seek.
    ASSERT_EQ(stream->Write(markup.data(), static_cast<ULONG>(markup.size()), &count), S_OK);
    ASSERT_EQ(stream->Seek(LARGE_INTEGER{0}, STREAM_SEEK_SET, nullptr), S_OK);
    ComPtr<IXMLDOMElement> root;
    ASSERT_EQ(written->get_documentElement(&root), S_OK);
    ATL::CComBSTR name;
    root->get_nodeName(&name);
    EXPECT_EQ(Narrow(name), "psf:PrintTicket");

    const std::string broken = "<psf:PrintTicket>";
    // The write itself succeeds even with an unclosed element. The parse error comes out of the
    // seek, so that result has to be checked too.
    ASSERT_EQ(stream->Write(broken.data(), static_cast<ULONG>(broken.size()), &count), S_OK);
    EXPECT_TRUE(FAILED(stream->Seek(LARGE_INTEGER{0}, STREAM_SEEK_SET, nullptr)));
    EXPECT_NE(ParseErrorOf(written.Get()).code, 0);
}

// Both paths give S_FALSE, a success code, with parsed set to false. The parse error's code for a
// failed read tells these cases from markup that is broken.
TEST(Dom, LoadsAFileAndFailsForADirectoryOrAMissingFile)
{
    ComPtr<IXMLDOMDocument2> document = NewDocument();
    const struct
    {
        const wchar_t* path;
        HRESULT result;
    } kCases[] = {{L"/", S_FALSE}, {L"/nonexistent/ticket.xml", S_FALSE}};
    for (const auto& c : kCases)
    {
        ATL::CComVariant path;
        // A string variant makes load() treat the value as a location; LoadStream() passes an
        // interface pointer to the same method instead.
        path.vt = VT_BSTR;
        path.bstrVal = SysAllocString(c.path);
        VARIANT_BOOL parsed = VARIANT_TRUE;
        EXPECT_EQ(document->load(path, &parsed), c.result);
        EXPECT_EQ(parsed, VARIANT_FALSE);
        EXPECT_EQ(ParseErrorOf(document.Get()).code, XML_E_READ_FAILED);
    }
}

}  // namespace
