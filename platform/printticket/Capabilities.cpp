/*
 * Derives a print capabilities document from a print ticket. CapabilitiesOf looks up the ticket's
 * media size and orientation by resolved name, while CapabilitiesWriter builds the output tree and
 * translates ticket names into its prefixes. Each feature offers just the option that the ticket
 * chose; the sheet's size and orientation then yield the imageable area, and the copies parameters
 * are added whatever the ticket holds. Scored values may sit behind a parameter reference, so they
 * are resolved before being parsed. The writer owns the document until Take hands it over, which
 * makes that its last call.
 */
#include "printticket/Capabilities.h"

#include <algorithm>
#include <optional>

#include <prntvpt.h>

#include "printticket/NodeImport.h"
#include "printticket/PrinterSchema.h"

namespace tesklayer::printticket
{
namespace
{

// Media sizes are 32-bit counts of micrometres, as the readers of capabilities take them.
constexpr long long kMaxMicrons = 0x7FFFFFFF;

const xmlChar* Xml(const char* text)
{
    return reinterpret_cast<const xmlChar*>(text);
}

// Compares namespace and local name, so the prefix a ticket happens to use does not matter.
bool IsKeyword(const ResolvedName& name, const char* localName)
{
    return name == ResolvedName{kKeywordsNamespace, localName};
}

// Null in gives null out, so lookups can be chained without checking that an option exists.
xmlNode* FirstChild(xmlNode* parent, const char* localName)
{
    for (xmlNode* child = parent ? parent->children : nullptr; child; child = child->next)
    {
        if (IsElement(child, kFrameworkNamespace, localName))
        {
            return child;
        }
    }
    return nullptr;
}

// The ticket's entry of that element kind whose name is the keyword.
xmlNode* FindEntry(xmlDoc* ticket, const char* kind, const char* keyword)
{
    for (xmlNode* child = xmlDocGetRootElement(ticket)->children; child; child = child->next)
    {
        if (IsElement(child, kFrameworkNamespace, kind) && IsKeyword(NameOf(ticket, child), keyword))
        {
            return child;
        }
    }
    return nullptr;
}

// The value of a scored property of the option, given in place or through a parameter.
std::optional<std::string> ScoredValue(xmlDoc* ticket, xmlNode* option, const char* keyword)
{
    for (xmlNode* child = option ? option->children : nullptr; child; child = child->next)
    {
        if (!IsElement(child, kFrameworkNamespace, "ScoredProperty") || !IsKeyword(NameOf(ticket, child), keyword))
        {
            continue;
        }
        if (xmlNode* value = FirstChild(child, "Value"))
        {
            return TextOf(value);
        }
        // The reference names a ParameterInit at the ticket's top level; one with the right name
        // but no Value is passed over and the search goes on.
        if (xmlNode* reference = FirstChild(child, "ParameterRef"))
        {
            const ResolvedName parameter = NameOf(ticket, reference);
            for (xmlNode* entry = xmlDocGetRootElement(ticket)->children; entry; entry = entry->next)
            {
                if (IsElement(entry, kFrameworkNamespace, "ParameterInit") && NameOf(ticket, entry) == parameter)
                {
                    if (xmlNode* value = FirstChild(entry, "Value"))
                    {
                        return TextOf(value);
                    }
                }
            }
        }
        // The first property with the keyword decides: later ones of the same name are not tried,
        // even if this one gave no value.
        return std::nullopt;
    }
    return std::nullopt;
}

long long Microns(const std::string& text, const char* keyword)
{
    const auto first = text.find_first_not_of(" \t\r\n");
    const auto last = text.find_last_not_of(" \t\r\n");
    long long value = 0;
    bool valid = first != std::string::npos;
    // Only digits pass, so a sign, a decimal point or an inner blank is refused. A blank text has
    // no first character and skips the loop as invalid. Testing the limit after each digit stops
    // before `value` can overflow: "2147483648" reaches 214748364 and fails on its last digit,
    // while " 210000 " gives 210000.
    for (std::size_t i = first; valid && i <= last; ++i)
    {
        valid = text[i] >= '0' && text[i] <= '9';
        value = value * 10 + (text[i] - '0');
        valid = valid && value <= kMaxMicrons;
    }
    if (!valid)
    {
        throw ApiFailure(E_PRINTTICKET_FORMAT, std::string("The print ticket's ") + keyword + " \"" + text +
                                                   "\" is not a whole number of micrometres.");
    }
    return value;
}

// Builds the capabilities document in the ticket's prefixes.
class CapabilitiesWriter
{
public:
    // Needs a ticket with a root element. A libxml2 call that returns null becomes bad_alloc
    // through Created.
    explicit CapabilitiesWriter(xmlDoc* ticket) : m_document(xmlNewDoc(Xml("1.0")))
    {
        if (!m_document)
        {
            throw std::bad_alloc();
        }
        xmlNode* root = Created(xmlNewDocNode(m_document.get(), nullptr, Xml("PrintCapabilities"), nullptr));
        xmlDocSetRootElement(m_document.get(), root);
        // The ticket's own declarations go in first, so that Declare finds and reuses its prefixes
        // before adding psf, psk, xsd or xsi.
        for (const xmlNs* ns = xmlDocGetRootElement(ticket)->nsDef; ns; ns = ns->next)
        {
            Created(xmlNewNs(root, ns->href, ns->prefix));
        }
        // The importer reads the target's root in its constructor, so the root must be set by now.
        // Prefixes are demanded because these namespaces also qualify names in attributes and
        // text.
        m_importer.emplace(ticket, m_document.get());
        m_framework = m_importer->Declare(kFrameworkNamespace, "psf", true);
        m_keywords = m_importer->Declare(kKeywordsNamespace, "psk", true);
        m_xmlSchema = m_importer->Declare(kXmlSchemaNamespace, "xsd", true);
        m_instance = m_importer->Declare(kXmlSchemaInstanceNamespace, "xsi", true);
        // The root was created without a namespace, because a declaration needs a node to sit on;
        // it gets its own here.
        xmlSetNs(root, m_framework);
        Created(xmlNewProp(root, Xml("version"), Xml("1")));
        m_root = root;
    }

    xmlNode* Root() const { return m_root; }
    // The root and namespace pointers kept here point into the document, so afterwards they are
    // valid only as long as its new owner keeps it.
    Document Take() { return std::move(m_document); }

    std::string Keyword(const char* localName) const { return NodeImporter::Qualified(m_keywords, localName); }
    std::string FrameworkName(const char* localName) const { return NodeImporter::Qualified(m_framework, localName); }
    std::string TicketName(xmlNode* element)
    {
        return m_importer->TranslateName(element, AttributeOf(element, "name"));
    }

    xmlNode* Add(xmlNode* parent, const char* kind, const std::string& name) const
    {
        xmlNode* element = Created(xmlNewChild(parent, m_framework, Xml(kind), nullptr));
        if (!name.empty())
        {
            Created(xmlNewProp(element, Xml("name"), Xml(name.c_str())));
        }
        return element;
    }

    void AddValue(xmlNode* parent, const char* type, const std::string& text) const
    {
        xmlNode* value = Add(parent, "Value", std::string());
        Created(xmlNewNsProp(value, m_instance, Xml("type"), Xml(NodeImporter::Qualified(m_xmlSchema, type).c_str())));
        xmlNodeAddContent(value, Xml(text.c_str()));
    }

    // A feature that offers one option, the ticket's.
    xmlNode* AddFeature(const char* keyword, xmlNode* ticketOption)
    {
        // The returned option is where the caller hangs scored properties. Without a ticket option
        // it is still written, but unnamed.
        xmlNode* feature = Add(m_root, "Feature", Keyword(keyword));
        xmlNode* selection = Add(feature, "Property", NodeImporter::Qualified(m_framework, "SelectionType"));
        AddValue(selection, "QName", Keyword("PickOne"));
        return Add(feature, "Option", ticketOption ? TicketName(ticketOption) : std::string());
    }

    void AddInteger(xmlNode* parent, const char* kind, const char* keyword, long long value) const
    {
        AddValue(Add(parent, kind, Keyword(keyword)), "integer", std::to_string(value));
    }

    // An integer parameter that the printer takes from `minimum` to `maximum`.
    void AddIntegerParameter(const char* keyword, long long minimum, long long maximum, long long byDefault)
    {
        xmlNode* definition = Add(m_root, "ParameterDef", Keyword(keyword));
        // The data type is itself a qualified name held in text, so it is written with the
        // declared schema prefix, as in `xsd:integer`.
        AddValue(Add(definition, "Property", FrameworkName("DataType")), "QName",
                 NodeImporter::Qualified(m_xmlSchema, "integer"));
        AddValue(Add(definition, "Property", FrameworkName("DefaultValue")), "integer", std::to_string(byDefault));
        AddValue(Add(definition, "Property", FrameworkName("MinValue")), "integer", std::to_string(minimum));
        AddValue(Add(definition, "Property", FrameworkName("MaxValue")), "integer", std::to_string(maximum));
    }

private:
    template <class T>
    static T* Created(T* node)
    {
        if (!node)
        {
            throw std::bad_alloc();
        }
        return node;
    }

    Document m_document;
    std::optional<NodeImporter> m_importer;
    xmlNode* m_root = nullptr;
    xmlNs* m_framework = nullptr;
    xmlNs* m_keywords = nullptr;
    xmlNs* m_xmlSchema = nullptr;
    xmlNs* m_instance = nullptr;
};

}  // namespace

Document CapabilitiesOf(xmlDoc* ticket)
{
    CapabilitiesWriter writer(ticket);

    std::optional<long long> width;
    std::optional<long long> height;
    if (xmlNode* mediaFeature = FindEntry(ticket, "Feature", "PageMediaSize"))
    {
        xmlNode* media = FirstChild(mediaFeature, "Option");
        const auto widthText = ScoredValue(ticket, media, "MediaSizeWidth");
        const auto heightText = ScoredValue(ticket, media, "MediaSizeHeight");
        xmlNode* option = writer.AddFeature("PageMediaSize", media);
        // The area below needs both sides, so a lone width or height is left out. A malformed one
        // throws from Microns, and the partly built document is released with the writer.
        if (widthText && heightText)
        {
            width = Microns(*widthText, "MediaSizeWidth");
            height = Microns(*heightText, "MediaSizeHeight");
            writer.AddInteger(option, "ScoredProperty", "MediaSizeWidth", *width);
            writer.AddInteger(option, "ScoredProperty", "MediaSizeHeight", *height);
        }
    }

    bool landscape = false;
    if (xmlNode* orientationFeature = FindEntry(ticket, "Feature", "PageOrientation"))
    {
        xmlNode* orientation = FirstChild(orientationFeature, "Option");
        writer.AddFeature("PageOrientation", orientation);
        if (orientation)
        {
            const ResolvedName name = NameOf(ticket, orientation);
            // Both landscape keywords swap the sides alike; a missing option leaves the sheet as
            // it is.
            landscape = IsKeyword(name, "Landscape") || IsKeyword(name, "ReverseLandscape");
        }
    }

    if (width && height)
    {
        // The imageable size is the sheet as the page is laid on it; the area leaves the margin on every side.
        const long long across = landscape ? *height : *width;
        // With a 210000 by 297000 sheet in landscape, across is 297000 and down is 210000; the
        // media option above keeps the unturned size.
        const long long down = landscape ? *width : *height;
        xmlNode* imageable = writer.Add(writer.Root(), "Property", writer.Keyword("PageImageableSize"));
        writer.AddInteger(imageable, "Property", "ImageableSizeWidth", across);
        writer.AddInteger(imageable, "Property", "ImageableSizeHeight", down);
        xmlNode* area = writer.Add(imageable, "Property", writer.Keyword("ImageableArea"));
        writer.AddInteger(area, "Property", "OriginWidth", kImageableMarginMicrons);
        writer.AddInteger(area, "Property", "OriginHeight", kImageableMarginMicrons);
        // The margin comes off twice: 297000 - 2 * 4233 leaves 288534. A sheet 8000 wide would
        // give -466, so the extent is held at 0.
        writer.AddInteger(area, "Property", "ExtentWidth", std::max(0LL, across - 2 * kImageableMarginMicrons));
        writer.AddInteger(area, "Property", "ExtentHeight", std::max(0LL, down - 2 * kImageableMarginMicrons));
    }
    for (const char* copies : kCopiesParameters)
    {
        writer.AddIntegerParameter(copies, kMinCopies, kMaxCopies, kMinCopies);
    }
    return writer.Take();
}

}  // namespace tesklayer::printticket
