#include "printticket/TicketMerge.h"

#include <algorithm>
#include <cctype>
#include <map>
#include <string_view>
#include <tuple>
#include <unordered_map>
#include <vector>

#include "printticket/NodeImport.h"

namespace tesklayer::printticket
{
namespace
{

// Public features that set one thing at several scopes. A delta that sets one of them displaces the others, so
// that the wider one, which readers consult first, does not hide the narrower choice.
struct Family
{
    const char* members[3];
};
constexpr Family kFamilies[] = {
    {{"JobDuplexAllDocumentsContiguously", "DocumentDuplex", nullptr}},
    {{"JobCollateAllDocuments", "DocumentCollate", nullptr}},
    {{"JobInputBin", "DocumentInputBin", "PageInputBin"}},
    {{"JobOutputBin", "DocumentOutputBin", "PageOutputBin"}},
    {{"JobMediaType", "DocumentMediaType", "PageMediaType"}},
    {{"JobNUpAllDocumentsContiguously", "DocumentNUp", nullptr}},
    {{"JobStapleAllDocuments", "DocumentStaple", nullptr}},
    {{"JobHolePunch", "DocumentHolePunch", nullptr}},
    {{"JobBindAllDocuments", "DocumentBinding", nullptr}},
};
constexpr int kNoFamily = -1;

struct ScopeWord
{
    std::string_view word;
    EPrintTicketScope scope;
};
constexpr ScopeWord kScopeWords[] = {
    {"Job", kPTJobScope},
    {"Document", kPTDocumentScope},
    {"Page", kPTPageScope},
};

int FamilyOf(const ResolvedName& name)
{
    if (name.namespaceUri != kKeywordsNamespace)
    {
        return kNoFamily;
    }
    for (int family = 0; family < static_cast<int>(std::size(kFamilies)); ++family)
    {
        for (const char* member : kFamilies[family].members)
        {
            if (member && name.localName == member)
            {
                return family;
            }
        }
    }
    return kNoFamily;
}

// The entries of the result, found by what they set. Tickets may hold many entries, so lookups go through maps
// rather than a scan of the result for every entry of the delta.
class EntryIndex
{
public:
    explicit EntryIndex(xmlDoc* document) : m_document(document)
    {
        for (xmlNode* child = xmlDocGetRootElement(document)->children; child; child = child->next)
        {
            if (child->type == XML_ELEMENT_NODE)
            {
                Add(child, m_nextPosition++);
            }
        }
    }

    // The entries that an entry of this kind and name displaces, in document order.
    std::vector<xmlNode*> DisplacedBy(const xmlChar* kind, const ResolvedName& name) const
    {
        std::vector<xmlNode*> displaced;
        const auto take = [&](const auto& map, const auto& key)
        {
            if (const auto found = map.find(key); found != map.end())
            {
                displaced.insert(displaced.end(), found->second.begin(), found->second.end());
            }
        };
        const std::string kindText = reinterpret_cast<const char*>(kind);
        take(m_byName, NameKey{kindText, name.namespaceUri, name.localName});
        if (const int family = FamilyOf(name); family != kNoFamily)
        {
            take(m_byFamily, FamilyKey{kindText, family});
        }
        std::sort(displaced.begin(), displaced.end(),
                  [&](xmlNode* a, xmlNode* b) { return m_entries.at(a).position < m_entries.at(b).position; });
        displaced.erase(std::unique(displaced.begin(), displaced.end()), displaced.end());
        return displaced;
    }

    long PositionOf(xmlNode* element) const { return m_entries.at(element).position; }
    long NextPosition() { return m_nextPosition++; }

    void Add(xmlNode* element, long position)
    {
        const ResolvedName name = NameOf(m_document, element);
        Entry entry{NameKey{reinterpret_cast<const char*>(element->name), name.namespaceUri, name.localName},
                    FamilyOf(name), position};
        m_byName[entry.name].push_back(element);
        if (entry.family != kNoFamily)
        {
            m_byFamily[FamilyKey{std::get<0>(entry.name), entry.family}].push_back(element);
        }
        m_entries.emplace(element, std::move(entry));
    }

    void Remove(xmlNode* element)
    {
        const Entry& entry = m_entries.at(element);
        Erase(m_byName[entry.name], element);
        if (entry.family != kNoFamily)
        {
            Erase(m_byFamily[FamilyKey{std::get<0>(entry.name), entry.family}], element);
        }
        m_entries.erase(element);
    }

private:
    // Element kind, namespace and local name of the entry's name.
    using NameKey = std::tuple<std::string, std::string, std::string>;
    using FamilyKey = std::pair<std::string, int>;
    struct Entry
    {
        NameKey name;
        int family;
        long position;
    };

    static void Erase(std::vector<xmlNode*>& elements, xmlNode* element)
    {
        elements.erase(std::remove(elements.begin(), elements.end(), element), elements.end());
    }

    xmlDoc* m_document;
    long m_nextPosition = 0;
    std::map<NameKey, std::vector<xmlNode*>> m_byName;
    std::map<FamilyKey, std::vector<xmlNode*>> m_byFamily;
    std::unordered_map<xmlNode*, Entry> m_entries;
};

}  // namespace

EPrintTicketScope ScopeOfEntry(const ResolvedName& name)
{
    // A name whose prefix nothing declares keeps it in its local name.
    std::string_view local = name.localName;
    if (const std::size_t colon = local.find(':'); colon != std::string_view::npos)
    {
        local.remove_prefix(colon + 1);
    }
    for (const ScopeWord& word : kScopeWords)
    {
        // "Job" starts JobInputBin but not Jobber: the scope word is followed by the next word's capital.
        if (local.starts_with(word.word) &&
            (local.size() == word.word.size() || std::isupper(static_cast<unsigned char>(local[word.word.size()]))))
        {
            return word.scope;
        }
    }
    return kPTPageScope;
}

Document MergeTickets(xmlDoc* base, xmlDoc* delta, EPrintTicketScope scope)
{
    Document result(xmlCopyDoc(base, 1));
    if (!result)
    {
        throw std::bad_alloc();
    }
    xmlNode* root = xmlDocGetRootElement(result.get());
    NodeImporter importer(delta, result.get());
    EntryIndex entries(result.get());
    for (xmlNode* change = xmlDocGetRootElement(delta)->children; change; change = change->next)
    {
        if (change->type != XML_ELEMENT_NODE)
        {
            continue;
        }
        const ResolvedName name = NameOf(delta, change);
        if (ScopeOfEntry(name) > scope)
        {
            continue;
        }
        const std::vector<xmlNode*> displaced = entries.DisplacedBy(change->name, name);
        xmlNode* copy = importer.Import(change);
        if (displaced.empty())
        {
            xmlAddChild(root, copy);
            entries.Add(copy, entries.NextPosition());
            continue;
        }
        // The new entry takes the place of the first one it displaces.
        const long position = entries.PositionOf(displaced.front());
        xmlAddPrevSibling(displaced.front(), copy);
        for (xmlNode* old : displaced)
        {
            entries.Remove(old);
            xmlUnlinkNode(old);
            xmlFreeNode(old);
        }
        entries.Add(copy, position);
    }
    return result;
}

}  // namespace tesklayer::printticket
