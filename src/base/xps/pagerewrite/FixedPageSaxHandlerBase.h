// The base of every content handler that re-emits a FixedPage. Its own event methods answer S_OK and write
// nothing, so character data, white space, processing instructions and prefix mappings vanish unless a derived
// handler writes them; a derived handler writes the markup it keeps to the output stream as UTF-8, with one tag
// stacker per element it opened, and builds that markup with the operations below.
//
// Attribute text is " name=\"value\"" per attribute, every value escaped (markup characters, quotes, tabs and
// line ends), since the reader hands values over with their references resolved. Namespace declarations arrive as
// attributes and are written like any other, so the re-emitted root keeps the source's declarations.
#pragma once

#include <list>
#include <map>
#include <memory>
#include <ostream>
#include <string>
#include <string_view>

#include <msxml6.h>

#include "utility/UnknownBase.h"
#include "xps/pagerewrite/PageTransform.h"
#include "xps/pagerewrite/XmlTagStacker.h"

namespace base::xps
{

// Attribute values by qualified name, in plain wide-string order of the names.
using AttributeMap = std::map<std::wstring, std::wstring>;

// A box of the page: left, top, right, bottom in markup units.
struct Box
{
    float left;
    float top;
    float right;
    float bottom;
};

// One attribute as the reader gives it; the texts live until the element's startElement returns.
struct SaxAttribute
{
    std::wstring_view uri;
    std::wstring_view localName;
    std::wstring_view qualifiedName;
    std::wstring_view value;
};

class FixedPageSaxHandlerBase : public utility::UnknownBase<ISAXContentHandler>
{
public:
    // The stream is borrowed: its owner keeps it alive while the handler is in use.
    explicit FixedPageSaxHandlerBase(std::ostream* pOutStream);
    ~FixedPageSaxHandlerBase() override;

    HRESULT STDMETHODCALLTYPE putDocumentLocator(ISAXLocator* pLocator) override;
    HRESULT STDMETHODCALLTYPE startDocument() override;
    HRESULT STDMETHODCALLTYPE endDocument() override;
    HRESULT STDMETHODCALLTYPE startPrefixMapping(const wchar_t* pwchPrefix, int cchPrefix, const wchar_t* pwchUri,
                                                 int cchUri) override;
    HRESULT STDMETHODCALLTYPE endPrefixMapping(const wchar_t* pwchPrefix, int cchPrefix) override;
    HRESULT STDMETHODCALLTYPE startElement(const wchar_t* pwchNamespaceUri, int cchNamespaceUri,
                                           const wchar_t* pwchLocalName, int cchLocalName, const wchar_t* pwchQName,
                                           int cchQName, ISAXAttributes* pAttributes) override;
    HRESULT STDMETHODCALLTYPE endElement(const wchar_t* pwchNamespaceUri, int cchNamespaceUri,
                                         const wchar_t* pwchLocalName, int cchLocalName, const wchar_t* pwchQName,
                                         int cchQName) override;
    HRESULT STDMETHODCALLTYPE characters(const wchar_t* pwchChars, int cchChars) override;
    HRESULT STDMETHODCALLTYPE ignorableWhitespace(const wchar_t* pwchChars, int cchChars) override;
    HRESULT STDMETHODCALLTYPE processingInstruction(const wchar_t* pwchTarget, int cchTarget, const wchar_t* pwchData,
                                                    int cchData) override;
    HRESULT STDMETHODCALLTYPE skippedEntity(const wchar_t* pwchName, int cchName) override;

    // Replaces, in place, the characters that cannot stand in an attribute value as they are: '&', '<', '>', '"'
    // and '\'' by their entities (the ampersand first, so that no added entity is escaped again), and tab, line
    // feed and carriage return by character references, which attribute normalisation would otherwise turn into
    // blanks.
    static void EscapeXmlText(std::wstring& text);

    // The attribute at the index; false when the reader cannot give its names or value.
    static bool ReadAttribute(ISAXAttributes* pAttributes, int index, SaxAttribute& attribute);
    // Appends " name=\"value\"" with the value escaped.
    static void AppendAttribute(std::wstring& text, std::wstring_view name, std::wstring value);

    // Empties the map, then stores every attribute under its qualified name in document order (a repeated name
    // keeps its last value). At the first attribute that cannot be read it stops, keeping what it has.
    static void CollectAttributes(ISAXAttributes* pAttributes, AttributeMap& attributes);
    // The map as attribute text, in key order; empty for an empty map.
    static std::wstring FormatAttributeMap(const AttributeMap& attributes);
    // The attributes as attribute text, in document order; empty when any of them cannot be read.
    static std::wstring FormatAttributes(ISAXAttributes* pAttributes);

    // Width and Height become the size of the page under the matrix ("%.2f"). A page without either is a
    // std::logic_error "FixedPage Hegiht/Width attribute is required by XPS.".
    static void TransformPageSize(const utility::Matrix& matrix, AttributeMap& attributes);
    // Width and Height become the given size, with the same check.
    static void SetPageSize(float width, float height, AttributeMap& attributes);
    // The box becomes the bounding box of its corners under the matrix, and stays only if it still holds the
    // page (a bleed box) or lies within it (a content box); a box that cannot be read is removed. The page
    // rectangle is the new page's, with origin (0,0).
    static void TransformBleedBox(const PageRect& page, const utility::Matrix& matrix, AttributeMap& attributes);
    static void TransformContentBox(const PageRect& page, const utility::Matrix& matrix, AttributeMap& attributes);

    // "x,y,width,height" (empty pieces skipped). An empty text is a logged std::invalid_argument "text is
    // empty.", any count but four "the value comma deliminated should consist 4 value.".
    static Box ParseBox(const std::wstring& text);
    // "%.2f,%.2f,%.2f,%.2f".
    static std::wstring FormatBox(float x, float y, float width, float height);

protected:
    // Opens an element: the stacker's end tags are written when the element closes.
    void OpenElement(std::unique_ptr<xml::XmlTagStacker> pStacker);
    // Closes the newest open element; false when none is open.
    bool CloseElement();
    // A new stacker over the output stream.
    std::unique_ptr<xml::XmlTagStacker> MakeStacker() const;

    std::ostream* m_pOutStream;
    // One stacker per element opened and not yet closed, newest at the back.
    std::list<std::unique_ptr<xml::XmlTagStacker>> m_openElements;
};

}  // namespace base::xps
