// The registry through which a filter's ticket-parameter object reads all its feature accessors from one ticket.
// The object embeds a manager and registers each of its accessor members once; the manager owns none of them.
#pragma once

#include <map>

#include "xps/printschema/IPrintSchemaOperation.h"

namespace base::xps::printschema
{

class PrintSchemaParamManager
{
public:
    // A null accessor is a logged std::invalid_argument "pParam is null."; registering one twice keeps one entry.
    void AddParam(IPrintSchemaOperation* pParam);

    // Reads every accessor from the ticket in ascending order of their addresses, which for members of one object
    // is their order of declaration. Nothing is caught: an accessor that throws ends the walk, the ones before it
    // hold the new values and the ones after it their old ones. A null ticket is a logged std::invalid_argument
    // "pPrintSchema is null.".
    void ReadAll(IXMLDOMDocument2* pPrintSchema) const;

private:
    // Keyed by address, so that the walk follows the owner's declarations.
    std::map<IPrintSchemaOperation*, IPrintSchemaOperation*> m_params;
};

}  // namespace base::xps::printschema
