#include "xps/printschema/DlutContentTypeData.h"

#include <atlbase.h>

#include "exception/Check.h"
#include "xps/printschema/PrintTicketHandler.h"

namespace base::xps::printschema
{

DlutContentTypeFeature::DlutContentTypeFeature()
{
    AddQname(PrivateNamespace, L"JobDlutContentType");
}

DlutContentTypeOption::DlutContentTypeOption()
{
    AddQname(PrivateNamespace, L"DlutIndex");
}

int DlutContentTypeData::GetFeatureIdOfScope(Scope scope) const
{
    return FeatureIdOfScopeLogged(kScopePattern, scope);
}

namespace
{

const Qname kImage{PrivateNamespace, L"Image"};
const Qname kText{PrivateNamespace, L"Text"};
const Qname kGraphics{PrivateNamespace, L"Graphics"};

std::uint16_t ReadIndex(PrintTicketHandler& handler, const Qname& feature, const Qname& property)
{
    std::int32_t value = 0;
    exception::ThrowIfFailed(
        handler.GetIntegerPropertyValue(ATL::CComBSTR(feature.name.c_str()), ATL::CComBSTR(property.name.c_str()),
                                        &value, feature.kind, property.kind),
        CouldNotBeRead(feature, property.name.c_str()));
    return static_cast<std::uint16_t>(value);
}

}  // namespace

void DlutContentTypeData::ReadProperties(PrintTicketHandler& handler, const Qname& feature)
{
    m_imageIndex = ReadIndex(handler, feature, kImage);
    m_textIndex = ReadIndex(handler, feature, kText);
    m_graphicsIndex = ReadIndex(handler, feature, kGraphics);
}

void DlutContentTypeData::WriteProperties(PrintTicketHandler& handler, IXMLDOMElement* pOption, Scope /*scope*/) const
{
    AddIntegerProperty(handler, pOption, kImage, m_imageIndex);
    AddIntegerProperty(handler, pOption, kText, m_textIndex);
    AddIntegerProperty(handler, pOption, kGraphics, m_graphicsIndex);
}

}  // namespace base::xps::printschema
