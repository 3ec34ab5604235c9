#include "xps/printschema/OptionalPjlJobAttributesData.h"

#include <atlbase.h>
#include <msxml6.h>
#include <wrl/client.h>

#include "exception/Check.h"
#include "xps/printschema/PrintTicketHandler.h"
#include "xps/printschema/PropertyValueList.h"

namespace base::xps::printschema
{

OptionalPjlJobAttributesFeature::OptionalPjlJobAttributesFeature()
{
    AddQname(PrivateNamespace, L"JobOptionalPjlJobAttributes");
}

OptionalPjlJobAttributesOption::OptionalPjlJobAttributesOption()
{
    AddQname(PrivateNamespace, L"ImageParameters");
}

namespace
{

const Qname kColor{PrivateNamespace, L"Color"};
const Qname kGrayscale{PrivateNamespace, L"Grayscale"};
const Qname kNone{PrivateNamespace, L"None"};

void WriteList(PrintTicketHandler& handler, IXMLDOMElement* pOption, const Qname& property,
               const std::vector<std::wstring>& list)
{
    Microsoft::WRL::ComPtr<IXMLDOMElement> pProperty;
    exception::ThrowIfFailed(handler.CreateProperty(ATL::CComBSTR(property.name.c_str()),
                                                    pProperty.ReleaseAndGetAddressOf(), property.kind));
    for (const std::wstring& entry : list)
    {
        Microsoft::WRL::ComPtr<IXMLDOMElement> pValue;
        exception::ThrowIfFailed(handler.CreateValue(ATL::CComBSTR(L"string"), ATL::CComBSTR(entry.c_str()),
                                                     pValue.ReleaseAndGetAddressOf()));
        exception::ThrowIfFailed(pProperty->appendChild(pValue.Get(), nullptr));
    }
    exception::ThrowIfFailed(pOption->appendChild(pProperty.Get(), nullptr));
}

}  // namespace

void OptionalPjlJobAttributesData::ReadProperties(PrintTicketHandler& handler, const Qname& feature)
{
    ReadPropertyValueList(handler, feature, kColor, m_colorList);
    ReadPropertyValueList(handler, feature, kGrayscale, m_grayscaleList);
    ReadPropertyValueList(handler, feature, kNone, m_noneList);
}

void OptionalPjlJobAttributesData::WriteProperties(PrintTicketHandler& handler, IXMLDOMElement* pOption,
                                                   Scope /*scope*/) const
{
    WriteList(handler, pOption, kColor, m_colorList);
    WriteList(handler, pOption, kGrayscale, m_grayscaleList);
    WriteList(handler, pOption, kNone, m_noneList);
}

}  // namespace base::xps::printschema
