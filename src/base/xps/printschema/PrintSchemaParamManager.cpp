#include "xps/printschema/PrintSchemaParamManager.h"

#include "exception/Check.h"

namespace base::xps::printschema
{

void PrintSchemaParamManager::AddParam(IPrintSchemaOperation* pParam)
{
    exception::RequireArgument(pParam, "pParam is null.");
    m_params.insert_or_assign(pParam, pParam);
}

void PrintSchemaParamManager::ReadAll(IXMLDOMDocument2* pPrintSchema) const
{
    exception::RequireArgument(pPrintSchema, "pPrintSchema is null.");
    for (const auto& [address, pParam] : m_params)
    {
        pParam->Read(pPrintSchema);
    }
}

}  // namespace base::xps::printschema
