#include "xps/printschema/DacsTypeData.h"

#include <atlbase.h>

#include "xps/printschema/PrintTicketHandler.h"

namespace base::xps::printschema
{

DacsTypeFeature::DacsTypeFeature()
{
    AddQname(PrivateNamespace, L"JobDacsType");
}

DacsTypeOption::DacsTypeOption()
{
    AddQname(PrivateNamespace, L"Debug");
    AddQname(PrivateNamespace, L"File");
}

namespace
{
const Qname kFileName{PrivateNamespace, L"FileName"};
}  // namespace

void DacsTypeData::ReadProperties(PrintTicketHandler& handler, const Qname& feature)
{
    ATL::CComBSTR value;
    if (GetOptionId() == DacsTypeSchema::File &&
        SUCCEEDED(handler.GetPropertyValue(ATL::CComBSTR(feature.name.c_str()), ATL::CComBSTR(kFileName.name.c_str()),
                                           &value, feature.kind, kFileName.kind)))
    {
        m_fileName = value.c_str();
        return;
    }
    m_fileName.clear();
}

void DacsTypeData::WriteProperties(PrintTicketHandler& handler, IXMLDOMElement* pOption, Scope /*scope*/) const
{
    if (GetOptionId() == DacsTypeSchema::File)
    {
        AddPropertyText(handler, pOption, kFileName, L"string", m_fileName.c_str());
    }
}

}  // namespace base::xps::printschema
