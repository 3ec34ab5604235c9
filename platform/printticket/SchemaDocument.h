// A Print Schema document in memory (a ticket or capabilities), parsed by the layer's rules: UTF-8 or UTF-16, a
// DTD is refused, nothing is fetched, and white space between elements makes no nodes.
#pragma once

#include <cstddef>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>

#include <libxml/tree.h>

#include <windows.h>

namespace tesklayer::printticket
{

inline constexpr char kFrameworkNamespace[] =
    "http://schemas.microsoft.com/windows/2003/08/printing/printschemaframework";
inline constexpr char kKeywordsNamespace[] =
    "http://schemas.microsoft.com/windows/2003/08/printing/printschemakeywords";
inline constexpr char kXmlSchemaNamespace[] = "http://www.w3.org/2001/XMLSchema";
inline constexpr char kXmlSchemaInstanceNamespace[] = "http://www.w3.org/2001/XMLSchema-instance";

// A failed call of the API: its HRESULT and the text that tells the caller why.
class ApiFailure : public std::runtime_error
{
public:
    ApiFailure(HRESULT hr, const std::string& message) : std::runtime_error(message), m_hr(hr) {}
    HRESULT Result() const { return m_hr; }

private:
    HRESULT m_hr;
};

struct DocumentDeleter
{
    void operator()(xmlDoc* document) const { xmlFreeDoc(document); }
};
using Document = std::unique_ptr<xmlDoc, DocumentDeleter>;

// Parses the bytes of a document. A failure is an ApiFailure with `failure`, and a message that starts with
// `what` ("The delta print ticket").
Document ParseDocument(std::string_view bytes, HRESULT failure, const std::string& what);

// Parses a ticket and checks that it is one: the root psf:PrintTicket with version="1", whose children are the
// entries psf:Feature, psf:ParameterInit and psf:Property, each with a name.
Document ParsePrintTicket(std::string_view bytes, HRESULT failure, const std::string& what);

// The elements of a ticket laid over another, its root included. A printer's whole set of settings takes a few
// hundred; every reader of a ticket walks all of it for each feature it looks up, in every filter and for every
// page, so one far larger would cost minutes and gigabytes. The base of a merge is the level above, which the
// deltas of the levels above have built, or the driver's own: it is bounded through them.
inline constexpr std::size_t kMaxTicketElements = 4096;

// Refuses a ticket of more than kMaxTicketElements elements: an ApiFailure with `failure`.
void RequireTicketWithinLimit(xmlDoc* ticket, HRESULT failure, const std::string& what);

// The document as UTF-8 text with its XML declaration.
std::string Serialize(xmlDoc* document);

// The node's text, or an attribute's value ("" for none).
std::string TextOf(const xmlNode* node);
std::string AttributeOf(const xmlNode* element, const char* name);

bool IsElement(const xmlNode* node, const char* namespaceUri, const char* localName);

// A qualified name written in a document's text (a `name` attribute, an xsi:type, a QName value), resolved against
// the declarations in scope at `context`. A prefix that nothing declares is kept as part of the local name, with an
// empty namespace, so that such names still compare by their text.
struct ResolvedName
{
    std::string namespaceUri;
    std::string localName;

    friend bool operator==(const ResolvedName&, const ResolvedName&) = default;
};
ResolvedName Resolve(xmlDoc* document, xmlNode* context, std::string_view qualifiedName);

// The element's `name` attribute, resolved.
ResolvedName NameOf(xmlDoc* document, xmlNode* element);

}  // namespace tesklayer::printticket
