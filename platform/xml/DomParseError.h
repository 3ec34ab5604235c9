#pragma once

#include <msxml6.h>

#include "xml/XmlParser.h"

namespace tesklayer::xml
{

// The parse error of a document's last load, as a snapshot.
HRESULT MakeParseError(const ParseFailure& failure, IXMLDOMParseError** error);

}  // namespace tesklayer::xml
