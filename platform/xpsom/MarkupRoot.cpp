#include "xpsom/MarkupRoot.h"

#include <charconv>
#include <cmath>
#include <cstring>
#include <functional>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include <libxml/parser.h>
#include <libxml/parserInternals.h>
#include <libxml/xmlerror.h>

#include "xml/XmlLimits.h"
#include "xml/XmlParser.h"

namespace tesklayer::xpsom
{
namespace
{

constexpr const char* kXpsNamespaces[] = {
    "http://schemas.microsoft.com/xps/2005/06",
    "http://schemas.openxps.org/oxps/v1.0",
};

// The longest side a page may have, in 1/96 inch: 10,000 inches, beyond any paper or poster. A larger page (or
// an infinite one) is refused, not scaled down to nothing.
constexpr float kMaxPageExtent = 960'000.0F;

struct ContextDeleter
{
    void operator()(xmlParserCtxt* context) const { xmlFreeParserCtxt(context); }
};

// The parser's complaints are answers, not output.
void IgnoreError(void*, xmlErrorPtr) {}

// The root element's attributes as the parser hands them over: five pointers each (local name, prefix,
// namespace, and the value's first and one-past-last character).
class RootAttributes
{
public:
    RootAttributes(const xmlChar** attributes, int count) : m_attributes(attributes), m_count(count) {}

    // The value of the unprefixed attribute of that name.
    std::optional<std::string> Get(const char* name) const
    {
        for (int i = 0; i < m_count; ++i)
        {
            const xmlChar* const* attribute = m_attributes + std::ptrdiff_t{i} * 5;
            if (!attribute[1] && std::strcmp(reinterpret_cast<const char*>(attribute[0]), name) == 0)
            {
                return std::string(reinterpret_cast<const char*>(attribute[3]),
                                   reinterpret_cast<const char*>(attribute[4]));
            }
        }
        return std::nullopt;
    }

private:
    const xmlChar** m_attributes;
    int m_count;
};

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

// One reading of the markup: the root's check, and what stopped the reading.
struct MarkupReading
{
    xmlParserCtxtPtr context = nullptr;
    const char* rootName = nullptr;
    std::function<HRESULT(const RootAttributes&)> onRoot;
    bool rootSeen = false;
    HRESULT result = S_OK;

    void Stop(HRESULT hr)
    {
        result = hr;
        xmlStopParser(context);
    }
};

void OnDoctype(void* user, const xmlChar*, const xmlChar*, const xmlChar*) noexcept
{
    static_cast<MarkupReading*>(user)->Stop(XPS_E_INVALID_MARKUP);
}

void OnStartElement(void* user, const xmlChar* localName, const xmlChar*, const xmlChar* uri, int, const xmlChar**,
                    int attributeCount, int, const xmlChar** attributes) noexcept
{
    auto& reading = *static_cast<MarkupReading*>(user);
    if (reading.rootSeen || FAILED(reading.result))
    {
        return;
    }
    reading.rootSeen = true;
    bool xpsNamespace = false;
    for (const char* known : kXpsNamespaces)
    {
        xpsNamespace = xpsNamespace || (uri && std::strcmp(reinterpret_cast<const char*>(uri), known) == 0);
    }
    if (std::strcmp(reinterpret_cast<const char*>(localName), reading.rootName) != 0 || !xpsNamespace)
    {
        reading.Stop(XPS_E_INVALID_MARKUP);
        return;
    }
    HRESULT hr = E_OUTOFMEMORY;
    try
    {
        hr = reading.onRoot(RootAttributes(attributes, attributeCount));
    }
    catch (...)
    {
        // Only memory runs out in the root's check.
    }
    if (FAILED(hr))
    {
        reading.Stop(hr);
    }
}

// Reads the markup to its end, building nothing; calls onRoot at the root element, whose answer stops the reading
// when it fails.
HRESULT ReadMarkup(const std::vector<std::byte>& markup, const char* rootName,
                   std::function<HRESULT(const RootAttributes&)> onRoot)
{
    if (markup.empty() || markup.size() > xml::kMaxDocumentBytes)
    {
        return XPS_E_INVALID_MARKUP;
    }
    const xml::QuietErrors quiet;
    std::unique_ptr<xmlParserCtxt, ContextDeleter> context(
        xmlCreateMemoryParserCtxt(reinterpret_cast<const char*>(markup.data()), int(markup.size())));
    if (!context || !context->sax)
    {
        return E_OUTOFMEMORY;
    }
    MarkupReading reading;
    reading.context = context.get();
    reading.rootName = rootName;
    reading.onRoot = std::move(onRoot);
    // Only the document type and the start tags matter: a SAX2 handler with those callbacks, in place of the
    // memory parser's own, which would build a tree.
    xmlSAXHandler& sax = *context->sax;
    sax = xmlSAXHandler{};
    sax.initialized = XML_SAX2_MAGIC;
    sax.internalSubset = &OnDoctype;
    sax.startElementNs = &OnStartElement;
    sax.serror = &IgnoreError;
    context->userData = &reading;
    // No network, no entity substitution, no DTD loading: markup stands on its own.
    xmlCtxtUseOptions(context.get(), XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING);
    xmlParseDocument(context.get());
    if (FAILED(reading.result))
    {
        return reading.result;
    }
    return context->wellFormed && reading.rootSeen ? S_OK : XPS_E_INVALID_MARKUP;
}

}  // namespace

HRESULT ReadFixedPageMarkup(const std::vector<std::byte>& markup, FixedPageMeasures& measures)
{
    return ReadMarkup(markup, "FixedPage",
                      [&](const RootAttributes& attributes)
                      {
                          const std::optional<std::string> width = attributes.Get("Width");
                          const std::optional<std::string> height = attributes.Get("Height");
                          const std::optional<float> w = width ? Number(*width) : std::nullopt;
                          const std::optional<float> h = height ? Number(*height) : std::nullopt;
                          if (!w || !h || !(*w > 0) || !(*h > 0) || !(*w <= kMaxPageExtent) || !(*h <= kMaxPageExtent))
                          {
                              return XPS_E_INVALID_PAGE_SIZE;
                          }
                          measures.size = {*w, *h};
                          measures.bleedBox = {0, 0, *w, *h};
                          measures.contentBox = {0, 0, *w, *h};
                          if (const std::optional<std::string> bleed = attributes.Get("BleedBox"))
                          {
                              const std::optional<XPS_RECT> box = Box(*bleed);
                              if (!box)
                              {
                                  return XPS_E_INVALID_BLEED_BOX;
                              }
                              measures.bleedBox = *box;
                          }
                          if (const std::optional<std::string> content = attributes.Get("ContentBox"))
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
    return ReadMarkup(markup, "ResourceDictionary", [](const RootAttributes&) { return S_OK; });
}

}  // namespace tesklayer::xpsom
