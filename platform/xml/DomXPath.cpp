/*
 * Runs one query in a libxml2 context created for that call, with the caller's prefixes registered
 * before evaluation, and copies the selected node pointers out. The deleters free the context and
 * the result on each return path. The nodes themselves still belong to their document, so the
 * pointers last only as long as the tree does.
 */
#include "xml/DomXPath.h"

#include <memory>

#include <libxml/xpath.h>
#include <libxml/xpathInternals.h>

#include "xml/XmlParser.h"
#include "xml/XmlText.h"

namespace tesklayer::xml
{
namespace
{

void IgnoreXPathError(void*, xmlErrorPtr) {}

struct ContextDeleter
{
    void operator()(xmlXPathContextPtr context) const { xmlXPathFreeContext(context); }
};
struct ObjectDeleter
{
    void operator()(xmlXPathObjectPtr object) const { xmlXPathFreeObject(object); }
};

}  // namespace

HRESULT SelectXPath(xmlNodePtr context, const std::string& query,
                    const std::vector<std::pair<std::string, std::string>>& namespaces, std::vector<xmlNodePtr>& nodes)
{
    nodes.clear();
    if (query.empty())
    {
        return E_INVALIDARG;
    }
    InitializeLibrary();
    QuietErrors quiet;
    std::unique_ptr<xmlXPathContext, ContextDeleter> xpath(xmlXPathNewContext(context->doc));
    if (!xpath)
    {
        return E_OUTOFMEMORY;
    }
    xpath->error = IgnoreXPathError;
    xpath->node = context;
    for (const auto& [prefix, uri] : namespaces)
    {
        if (xmlXPathRegisterNs(xpath.get(), XmlString(prefix), XmlString(uri)) != 0)
        {
            return E_OUTOFMEMORY;
        }
    }
    std::unique_ptr<xmlXPathObject, ObjectDeleter> result(xmlXPathEval(XmlString(query), xpath.get()));
    if (!result || result->type != XPATH_NODESET)
    {
        return E_FAIL;
    }
    xmlNodeSetPtr set = result->nodesetval;
    // A null set is an empty selection, so the call succeeds with nodes left empty.
    if (!set)
    {
        return S_OK;
    }
    xmlXPathNodeSetSort(set);
    for (int i = 0; i < set->nodeNr; ++i)
    {
        xmlNodePtr node = set->nodeTab[i];
        // A namespace entry is an xmlNs behind a node pointer and is freed with the result, so
        // handing it out would leave it dangling.
        if (node && node->type != XML_NAMESPACE_DECL)
        {
            nodes.push_back(node);
        }
    }
    return S_OK;
}

}  // namespace tesklayer::xml
