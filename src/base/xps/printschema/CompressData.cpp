#include "xps/printschema/CompressData.h"

#include <atlbase.h>

#include "xps/printschema/PrintTicketHandler.h"

namespace base::xps::printschema
{

CompressFeature::CompressFeature()
{
    AddQname(PrivateNamespace, L"JobCompress");
}

CompressOption::CompressOption()
{
    AddQname(PrivateNamespace, L"Type1");
    AddQname(PrivateNamespace, L"Type2");
    AddQname(PrivateNamespace, L"Type3");
}

namespace
{

const Qname kThreshold{PrivateNamespace, L"Threshold"};
const Qname kAlignementBytes{PrivateNamespace, L"AlignementBytes"};
constexpr std::uint16_t kDefaultAlignementBytes = 1;

// The integer property below the feature, or false when it is absent or unreadable.
bool ReadInteger(PrintTicketHandler& handler, const Qname& feature, const Qname& property, std::int32_t& value)
{
    return SUCCEEDED(handler.GetIntegerPropertyValue(ATL::CComBSTR(feature.name.c_str()),
                                                     ATL::CComBSTR(property.name.c_str()), &value, feature.kind,
                                                     property.kind));
}

}  // namespace

void CompressData::ReadProperties(PrintTicketHandler& handler, const Qname& feature)
{
    std::int32_t threshold = 0;
    m_threshold = ReadInteger(handler, feature, kThreshold, threshold) && threshold > 0
                      ? static_cast<std::uint32_t>(threshold)
                      : 0;
    std::int32_t alignementBytes = 0;
    m_alignementBytes = ReadInteger(handler, feature, kAlignementBytes, alignementBytes) && alignementBytes >= 1 &&
                                alignementBytes <= kMaxAlignementBytes
                            ? static_cast<std::uint16_t>(alignementBytes)
                            : kDefaultAlignementBytes;
}

void CompressData::WriteProperties(PrintTicketHandler& handler, IXMLDOMElement* pOption, Scope /*scope*/) const
{
    // The ticket's integers are signed; the threshold is written as the same 32 bits.
    AddIntegerProperty(handler, pOption, kThreshold, static_cast<std::int32_t>(m_threshold));
    AddIntegerProperty(handler, pOption, kAlignementBytes, m_alignementBytes);
}

}  // namespace base::xps::printschema
