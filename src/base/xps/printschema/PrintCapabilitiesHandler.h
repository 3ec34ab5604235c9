#pragma once

#include "xps/printschema/PrintSchemaHandler.h"

namespace base::xps::printschema
{

// The handler of print capabilities (root "PrintCapabilities"); reads go through PrintSchemaHandler.
class PrintCapabilitiesHandler : public PrintSchemaHandler
{
public:
    explicit PrintCapabilitiesHandler(IXMLDOMDocument2* document);
};

}  // namespace base::xps::printschema
