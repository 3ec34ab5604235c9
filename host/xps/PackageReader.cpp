/*
 * Walks a package and hands out its parts one call of Next at a time. The constructor opens the
 * archive, indexes it, loads the content types and finds the sequence through the root
 * relationships; Next then steps through the stages, parsing the sequence and each document as it
 * reaches them and building each page with its ticket and resources. Tickets and resources go
 * through m_shared, so parts that name the same one get the same object. m_openXps, set while
 * relationships and the sequence are read, decides whether markup is rewritten to XPS 1.0 before
 * it is passed on.
 */
#include "xps/PackageReader.h"

#include <algorithm>

#include "xps/FontObfuscation.h"
#include "xps/Limits.h"
#include "xps/OpenXps.h"
#include "xps/PackageError.h"
#include "xps/PartName.h"
#include "xps/Parts.h"
#include "xps/XmlElement.h"
#include "xps/XpsNames.h"

namespace host::xps
{
namespace
{

using Microsoft::WRL::ComPtr;

constexpr char kContentTypesName[] = "/[Content_Types].xml";

std::string Lower(std::string_view text)
{
    std::string lower(text);
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; });
    return lower;
}

// Either namespace will do, because the reader parses the structure parts as they stand in the
// package, without the rewrite that page markup gets.
bool IsXpsElement(const XmlElement& element, std::string_view localName)
{
    return element.localName == localName &&
           (element.namespaceUri == kXpsNamespace || element.namespaceUri == kOpenXpsNamespace);
}

}  // namespace

PackageReader::PackageReader(const std::string& path, std::shared_ptr<PartStore> store) : m_store(std::move(store))
{
    m_archive = ZipArchive::Open(path);
    m_index = std::make_unique<PackageIndex>(m_archive);

    // The index must exist before this read, and the types must be in place before the thumbnail
    // below asks for its own.
    const XmlElement types = ParseXml(ReadStructure(kContentTypesName, "the package"), kContentTypesName);
    if (types.localName != "Types" || types.namespaceUri != kContentTypesNamespace)
    {
        throw PackageError(std::string(kContentTypesName) + " is not a list of content types");
    }
    for (const XmlElement& entry : types.children)
    {
        const auto type = entry.Attribute("ContentType");
        if (!type)
        {
            continue;
        }
        // An entry lacking the attribute its element calls for is skipped, and of two entries for
        // one key the later wins.
        if (const auto extension = entry.Attribute("Extension"); entry.localName == "Default" && extension)
        {
            m_defaultTypes[Lower(*extension)] = XpsContentType(*type);
        }
        else if (const auto name = entry.Attribute("PartName"); entry.localName == "Override" && name)
        {
            m_overrideTypes[PartKey(ResolveReference("/", *name))] = XpsContentType(*type);
        }
    }

    for (const Relationship& relationship : RelationshipsOf("/"))
    {
        if (IsRelationship(relationship.type, kFixedRepresentation) && m_sequence.empty())
        {
            m_sequence = relationship.target;
        }
        else if (relationship.type == kThumbnailRelationship && !m_thumbnail)
        {
            const PackageIndex::Part& part = Require(relationship.target, "the package's relationships");
            m_thumbnail = MakeObject<ThumbnailPart>(part.name, ContentTypeOf(part.name), m_index->Content(part),
                                                    part.stored ? Compression_NotCompressed : Compression_Normal);
        }
    }
    if (m_sequence.empty())
    {
        throw PackageError("the package names no FixedDocumentSequence");
    }
}

// The loop lets a stage that has nothing left hand over to the next within the same call: a
// document without pages leads straight on to the next document, and a sequence without documents
// straight to Done, where each further call returns null again.
ComPtr<IUnknown> PackageReader::Next()
{
    for (;;)
    {
        switch (m_stage)
        {
            case Stage::Package:
                m_stage = Stage::Sequence;
                return MakeObject<XpsDocumentPart>(m_thumbnail);
            case Stage::Sequence:
            {
                const PackageIndex::Part& part = Require(m_sequence, "the package's relationships");
                const XmlElement sequence = ParseXml(ReadStructure(part.name, "the package"), part.name);
                if (!IsXpsElement(sequence, "FixedDocumentSequence"))
                {
                    throw PackageError(part.name + " is not a FixedDocumentSequence");
                }
                // Stays true once set, whether by a relationship type or by this namespace, and
                // must be settled before the first page, since ContentOf looks at it when the page
                // is made.
                m_openXps = m_openXps || sequence.namespaceUri == kOpenXpsNamespace;
                m_documents = References(sequence, part.name, "DocumentReference", "Source", kMaxDocuments);
                m_stage = Stage::Document;
                return MakeObject<SequencePart>(part.name, TicketOf(part.name, RelationshipsOf(part.name)));
            }
            case Stage::Document:
            {
                if (m_nextDocument == m_documents.size())
                {
                    m_stage = Stage::Done;
                    continue;
                }
                const PackageIndex::Part& part = Require(m_documents[m_nextDocument++], m_sequence);
                m_document = part.name;
                const XmlElement document = ParseXml(ReadStructure(part.name, m_sequence), part.name);
                if (!IsXpsElement(document, "FixedDocument"))
                {
                    throw PackageError(part.name + " is not a FixedDocument");
                }
                m_pages = References(document, part.name, "PageContent", "Source", kMaxPagesPerDocument);
                // The document before this one left the counter at its own page count.
                m_nextPage = 0;
                m_stage = Stage::Page;
                return MakeObject<DocumentPart>(part.name, TicketOf(part.name, RelationshipsOf(part.name)));
            }
            case Stage::Page:
                if (m_nextPage == m_pages.size())
                {
                    m_stage = Stage::Document;
                    continue;
                }
                return MakePage(m_pages[m_nextPage++]);
            case Stage::Done:
                return nullptr;
        }
    }
}

const PackageIndex::Part& PackageReader::Require(const std::string& name, const std::string& neededBy) const
{
    const PackageIndex::Part* part = m_index->Find(name);
    if (!part)
    {
        throw PackageError("missing part " + name + " (named by " + neededBy + ")");
    }
    return *part;
}

// The size is checked before ReadAll takes the bytes into memory; the bound is 64 MiB, far below
// the 1 GiB that the index allows a part.
std::string PackageReader::ReadStructure(const std::string& name, const std::string& neededBy) const
{
    const PackageIndex::Part& part = Require(name, neededBy);
    if (part.size > kMaxStructureBytes)
    {
        throw PackageError(part.name + " is larger than " + std::to_string(kMaxStructureBytes >> 20) + " MiB");
    }
    return ReadAll(*m_index->Content(part));
}

// A source without a relationships part has no relationships, which is no error. Not const,
// because an OpenXPS type met on the way sets m_openXps.
std::vector<PackageReader::Relationship> PackageReader::RelationshipsOf(const std::string& source)
{
    std::vector<Relationship> relationships;
    const std::string name = RelationshipsName(source);
    if (!m_index->Find(name))
    {
        return relationships;
    }
    const XmlElement root = ParseXml(ReadStructure(name, source), name);
    if (root.localName != "Relationships" || root.namespaceUri != kRelationshipsNamespace)
    {
        throw PackageError(name + " is not a list of relationships");
    }
    if (root.children.size() > kMaxRelationships)
    {
        throw PackageError(name + " holds more than " + std::to_string(kMaxRelationships) + " relationships");
    }
    for (const XmlElement& entry : root.children)
    {
        const auto type = entry.Attribute("Type");
        const auto target = entry.Attribute("Target");
        const auto mode = entry.Attribute("TargetMode");
        // An external target lies outside the package and so names no part to look up.
        if (entry.localName != "Relationship" || !type || !target || (mode && *mode == "External"))
        {
            continue;
        }
        const std::string xpsType = XpsRelationship(*type);
        m_openXps = m_openXps || type->starts_with(kOpenXpsNamespace);
        relationships.push_back({xpsType.empty() ? std::string(*type) : xpsType, ResolveReference(source, *target)});
    }
    return relationships;
}

// An entry for the very part goes before one for its extension: with a Default for "xml" and an
// Override for "/a.xml", that part takes the Override and "/b.xml" the Default. With neither, the
// type is empty.
std::string PackageReader::ContentTypeOf(const std::string& name) const
{
    if (const auto found = m_overrideTypes.find(PartKey(name)); found != m_overrideTypes.end())
    {
        return found->second;
    }
    if (const auto found = m_defaultTypes.find(Lower(ExtensionOf(name))); found != m_defaultTypes.end())
    {
        return found->second;
    }
    return "";
}

std::shared_ptr<const PartContent> PackageReader::ContentOf(const PackageIndex::Part& part, bool markup) const
{
    auto content = m_index->Content(part);
    return markup && m_openXps ? AsXpsMarkup(std::move(content), m_store) : content;
}

// The first print ticket relationship decides and later ones are not looked at; null when there is
// none.
ComPtr<IPartPrintTicket> PackageReader::TicketOf(const std::string& source,
                                                 const std::vector<Relationship>& relationships)
{
    for (const Relationship& relationship : relationships)
    {
        if (!IsRelationship(relationship.type, kPrintTicketRelationship))
        {
            continue;
        }
        const std::string key = PartKey(relationship.target);
        // Makes an empty slot for a new key. If a check below throws, the slot stays null and
        // counts as not yet made.
        auto& shared = m_shared[key];
        if (!shared)
        {
            const PackageIndex::Part& part = Require(relationship.target, source);
            // A ticket is parsed here once, so that one that does not parse fails the job with its own name, not
            // somewhere inside a filter.
            if (ParseXml(ReadStructure(part.name, source), part.name).localName != "PrintTicket")
            {
                throw PackageError(part.name + " is not a print ticket");
            }
            shared =
                MakeResourcePart(ResourceKind::PrintTicket, part.name, std::string(kPrintTicketType),
                                 m_index->Content(part), part.stored ? Compression_NotCompressed : Compression_Normal);
        }
        ComPtr<IPartPrintTicket> ticket;
        // Fails when the slot was filled by Resource with a part that has no ticket interface.
        if (FAILED(shared.As(&ticket)))
        {
            throw PackageError(source + " names " + relationship.target + " both as a ticket and as a resource");
        }
        return ticket;
    }
    return nullptr;
}

ComPtr<IUnknown> PackageReader::Resource(const std::string& name, const std::string& neededBy, bool font)
{
    auto& shared = m_shared[PartKey(name)];
    if (shared)
    {
        return shared;
    }
    const PackageIndex::Part& part = Require(name, neededBy);
    const std::string contentType = ContentTypeOf(part.name);
    ResourceKind kind = KindOfContentType(contentType);
    // The content type has the first word; the font relationship counts only where the type is
    // none of the known kinds, so that a font with an odd type is still handed on as a font.
    if (font && kind == ResourceKind::Other)
    {
        kind = ResourceKind::Font;
    }
    auto content = ContentOf(part, kind == ResourceKind::ResourceDictionary);
    if (kind == ResourceKind::Font && Lower(contentType) == kObfuscatedFontType)
    {
        const auto key = ObfuscationKeyOf(part.name);
        if (!key)
        {
            throw PackageError(part.name + " is an obfuscated font whose name is not a GUID");
        }
        content = Obfuscated(std::move(content), *key);  // the filters are handed the font's own bytes
    }
    shared = MakeResourcePart(kind, part.name, contentType, std::move(content),
                              part.stored ? Compression_NotCompressed : Compression_Normal);
    return shared;
}

// Gathers into the page itself the resources that its dictionaries name, so the page ends with one
// flat list. The page's own relationships run at depth 0 and each dictionary's one deeper: a chain
// of eight dictionaries passes, and the ninth throws on entry, even if it names nothing.
void PackageReader::AddResources(PagePart& page, const std::string& source,
                                 const std::vector<Relationship>& relationships, int depth)
{
    if (depth > kMaxResourceNesting)
    {
        throw PackageError(page.Name() + ": resource dictionaries nest deeper than " +
                           std::to_string(kMaxResourceNesting));
    }
    for (const Relationship& relationship : relationships)
    {
        const bool font = IsRelationship(relationship.type, kRestrictedFont);
        if (!font && !IsRelationship(relationship.type, kRequiredResource))
        {
            continue;
        }
        ComPtr<IUnknown> known;
        if (SUCCEEDED(page.GetPagePart(Widen(relationship.target).c_str(), &known)))
        {
            continue;  // named twice, or a dictionary that names one before it
        }
        const ComPtr<IUnknown> resource = Resource(relationship.target, source, font);
        const std::string name = NameOfPart(resource.Get());
        // Must come before the descent: when dictionary A names B and B names A, the lookup above
        // then finds A on the page and skips it, where otherwise the two would call each other
        // down to the depth limit.
        page.AddResource(name, resource);
        ComPtr<IPartResourceDictionary> dictionary;
        if (SUCCEEDED(resource.As(&dictionary)))
        {
            AddResources(page, name, RelationshipsOf(name), depth + 1);
        }
    }
}

// Keeps document order and repeats: a page referenced twice is handed out twice. Children of other
// names or namespaces are skipped, but a matching one without the attribute is an error.
std::vector<std::string> PackageReader::References(const XmlElement& root, const std::string& markupPart,
                                                   std::string_view child, std::string_view attribute,
                                                   std::size_t limit)
{
    std::vector<std::string> names;
    for (const XmlElement& element : root.children)
    {
        if (!IsXpsElement(element, child))
        {
            continue;
        }
        const auto source = element.Attribute(attribute);
        if (!source)
        {
            throw PackageError(markupPart + ": a " + std::string(child) + " without " + std::string(attribute));
        }
        // Tested before the name is added, so exactly limit names pass: with 10000 the 10001st
        // throws.
        if (names.size() == limit)
        {
            throw PackageError(markupPart + " names more than " + std::to_string(limit) + " parts");
        }
        names.push_back(ResolveReference(markupPart, *source));
    }
    return names;
}

// The relationships are read once and serve both ticket and resources. All of these are attached
// before the page is returned, so a missing font fails the job here and not after a filter has the
// page.
ComPtr<IUnknown> PackageReader::MakePage(const std::string& name)
{
    const PackageIndex::Part& part = Require(name, m_document);
    auto page = MakeObject<PagePart>(part.name, ContentOf(part, true),
                                     part.stored ? Compression_NotCompressed : Compression_Normal, m_store);
    const std::vector<Relationship> relationships = RelationshipsOf(part.name);
    page->SetPrintTicket(TicketOf(part.name, relationships).Get());
    AddResources(*page.Get(), part.name, relationships, 0);
    return ComPtr<IUnknown>(static_cast<IFixedPage*>(page.Get()));
}

}  // namespace host::xps
