#include "xps/printschema/PrintCapabilitiesHandler.h"

namespace base::xps::printschema
{

PrintCapabilitiesHandler::PrintCapabilitiesHandler(IXMLDOMDocument2* document)
    : PrintSchemaHandler(ATL::CComBSTR(L"PrintCapabilities"), document)
{
}

}  // namespace base::xps::printschema
