#include "xpsom/MarkupRoot.h"

#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include <libxml/xmlreader.h>

namespace tesklayer::xpsom
{
namespace
{

constexpr const char* kXpsNamespaces[] = {
    "http://schemas.microsoft.com/xps/2005/06",
    "http://schemas.openxps.org/oxps/v1.0",
};

// What a document type node is to the reader.
// The longest side a page may have, in 1/96 inch: 10,000 inches, beyond any paper or poster. A larger page (or
// an infinite one) is refused, not scaled down to nothing.
constexpr float kMaxPageExtent = 960'000.0F;

constexpr int kDocumentTypeNode = XML_READER_TYPE_DOCUMENT_TYPE;
constexpr int kElementNode = XML_READER_TYPE_ELEMENT;

struct ReaderDeleter
{
    void operator()(xmlTextReader* reader) const { xmlFreeTextReader(reader); }
};
using Reader = std::unique_ptr<xmlTextReader, ReaderDeleter>;

struct XmlTextDeleter
{
    void operator()(xmlChar* text) const { xmlFree(text); }
};

// The reader's complaints are answers, not output.
void IgnoreError(void*, xmlErrorPtr) {}

std::optional<std::string> Attribute(xmlTextReader* reader, const char* name)
{
    std::unique_ptr<xmlChar, XmlTextDeleter> value(
        xmlTextReaderGetAttribute(reader, reinterpret_cast<const xmlChar*>(name)));
    if (!value)
    {
        return std::nullopt;
    }
    return std::string(reinterpret_cast<const char*>(value.get()));
}

std::string_view Trim(std::string_view text)
{
    const auto isSpace = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
    while (!text.empty() && isSpace(text.front()))
    {
        text.remove_prefix(1);
    }
    while (!text.empty() && isSpace(text.back()))
    {
        text.remove_suffix(1);
    }
    return text;
}

std::optional<float> Number(std::string_view text)
{
    text = Trim(text);
    if (!text.empty() && text.front() == '+')
    {
        text.remove_prefix(1);
    }
    double value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || error != std::errc() || end != text.data() + text.size() ||
        !(std::abs(value) <= std::numeric_limits<float>::max()))
    {
        return std::nullopt;
    }
    return float(value);
}

// "x,y,width,height".
std::optional<XPS_RECT> Box(std::string_view text)
{
    float values[4] = {};
    for (int i = 0; i < 4; ++i)
    {
        const std::size_t comma = i < 3 ? text.find(',') : text.size();
        if (comma == std::string_view::npos)
        {
            return std::nullopt;
        }
        const std::optional<float> value = Number(text.substr(0, comma));
        if (!value)
        {
            return std::nullopt;
        }
        values[i] = *value;
        text = i < 3 ? text.substr(comma + 1) : std::string_view();
    }
    if (values[2] < 0 || values[3] < 0)
    {
        return std::nullopt;
    }
    return XPS_RECT{values[0], values[1], values[2], values[3]};
}

// Reads the markup to its end; calls onRoot at the root element, whose answer stops the reading when it fails.
template <class OnRoot>
HRESULT ReadMarkup(const std::vector<std::byte>& markup, const char* rootName, OnRoot&& onRoot)
{
    if (markup.empty() || markup.size() > std::size_t(std::numeric_limits<int>::max()))
    {
        return XPS_E_INVALID_MARKUP;
    }
    // No network, no entity substitution, no DTD loading: markup stands on its own.
    Reader reader(xmlReaderForMemory(reinterpret_cast<const char*>(markup.data()), int(markup.size()), nullptr, nullptr,
                                     XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING));
    if (!reader)
    {
        return E_OUTOFMEMORY;
    }
    xmlTextReaderSetStructuredErrorHandler(reader.get(), &IgnoreError, nullptr);
    bool rootSeen = false;
    int status = 0;
    while ((status = xmlTextReaderRead(reader.get())) == 1)
    {
        const int type = xmlTextReaderNodeType(reader.get());
        if (type == kDocumentTypeNode)
        {
            return XPS_E_INVALID_MARKUP;
        }
        if (type != kElementNode || rootSeen)
        {
            continue;
        }
        rootSeen = true;
        const auto* localName = reinterpret_cast<const char*>(xmlTextReaderConstLocalName(reader.get()));
        const auto* uri = reinterpret_cast<const char*>(xmlTextReaderConstNamespaceUri(reader.get()));
        bool xpsNamespace = false;
        for (const char* known : kXpsNamespaces)
        {
            xpsNamespace = xpsNamespace || (uri && std::strcmp(uri, known) == 0);
        }
        if (!localName || std::strcmp(localName, rootName) != 0 || !xpsNamespace)
        {
            return XPS_E_INVALID_MARKUP;
        }
        const HRESULT hr = onRoot(reader.get());
        if (FAILED(hr))
        {
            return hr;
        }
    }
    return status == 0 && rootSeen ? S_OK : XPS_E_INVALID_MARKUP;
}

}  // namespace

HRESULT ReadFixedPageMarkup(const std::vector<std::byte>& markup, FixedPageMeasures& measures)
{
    return ReadMarkup(markup, "FixedPage",
                      [&](xmlTextReader* reader)
                      {
                          const std::optional<std::string> width = Attribute(reader, "Width");
                          const std::optional<std::string> height = Attribute(reader, "Height");
                          const std::optional<float> w = width ? Number(*width) : std::nullopt;
                          const std::optional<float> h = height ? Number(*height) : std::nullopt;
                          if (!w || !h || !(*w > 0) || !(*h > 0) || !(*w <= kMaxPageExtent) || !(*h <= kMaxPageExtent))
                          {
                              return XPS_E_INVALID_PAGE_SIZE;
                          }
                          measures.size = {*w, *h};
                          measures.bleedBox = {0, 0, *w, *h};
                          measures.contentBox = {0, 0, *w, *h};
                          if (const std::optional<std::string> bleed = Attribute(reader, "BleedBox"))
                          {
                              const std::optional<XPS_RECT> box = Box(*bleed);
                              if (!box)
                              {
                                  return XPS_E_INVALID_BLEED_BOX;
                              }
                              measures.bleedBox = *box;
                          }
                          if (const std::optional<std::string> content = Attribute(reader, "ContentBox"))
                          {
                              const std::optional<XPS_RECT> box = Box(*content);
                              if (!box)
                              {
                                  return XPS_E_INVALID_CONTENT_BOX;
                              }
                              measures.contentBox = *box;
                          }
                          return S_OK;
                      });
}

HRESULT CheckDictionaryMarkup(const std::vector<std::byte>& markup)
{
    return ReadMarkup(markup, "ResourceDictionary", [](xmlTextReader*) { return S_OK; });
}

}  // namespace tesklayer::xpsom
