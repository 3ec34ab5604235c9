// OpenXPS markup as XPS 1.0 markup: the filters know one flavour, so the OpenXPS namespace becomes the XPS 1.0
// one (and its resource-dictionary key namespace likewise) wherever an attribute value begins with it. UTF-8 and
// UTF-16 markup alike.
#pragma once

#include <memory>

#include "xps/PartContent.h"
#include "xps/PartStore.h"

namespace host::xps
{

// The rewritten markup is made in the store the first time it is asked for, and kept there.
std::shared_ptr<const PartContent> AsXpsMarkup(std::shared_ptr<const PartContent> openXpsMarkup,
                                               std::shared_ptr<PartStore> store);

// The rewrite on one whole text, for the tests and for the host's own small parts.
std::string RewriteOpenXpsMarkup(const std::string& markup);

}  // namespace host::xps
