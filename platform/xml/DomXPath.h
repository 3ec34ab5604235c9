// XPath 1.0 selection over libxml2 for the DOM's selectNodes and selectSingleNode.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include <libxml/tree.h>
#include <objbase.h>

namespace tesklayer::xml
{

// The nodes the query selects from context, in document order (namespace nodes are left out). E_INVALIDARG for
// an empty query, E_FAIL for a query that does not compile, uses an unbound prefix or gives no node-set.
HRESULT SelectXPath(xmlNodePtr context, const std::string& query,
                    const std::vector<std::pair<std::string, std::string>>& namespaces, std::vector<xmlNodePtr>& nodes);

}  // namespace tesklayer::xml
