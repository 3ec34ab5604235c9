/*
 * Moves the range of printable media sizes between integer properties of a print ticket and four
 * members. Reading takes the minima as one pair and the maxima as another, a pair that lacks a
 * value becoming 0 and 0, and then refuses a range whose maximum lies below its minimum. Writing
 * puts out all four values, zeros included, without checking them again.
 */
#include "PrintableMediaSizeData.h"

#include <atlbase.h>

#include "exception/Check.h"
#include "xps/printschema/PrintTicketHandler.h"

namespace base::xps::printschema
{
namespace
{

const Qname kMinWidth{PrivateNamespace, L"MinWidth"};
const Qname kMinHeight{PrivateNamespace, L"MinHeight"};
const Qname kMaxWidth{PrivateNamespace, L"MaxWidth"};
const Qname kMaxHeight{PrivateNamespace, L"MaxHeight"};

// Both values of a pair, or 0 and 0 when the ticket lacks either.
void ReadPair(PrintTicketHandler& handler, const Qname& feature, const Qname& first, const Qname& second,
              std::int32_t& firstValue, std::int32_t& secondValue)
{
    const ATL::CComBSTR featureName(feature.name.c_str());
    std::int32_t a = 0;
    std::int32_t b = 0;
    // A failed read is not thrown, so a missing value and an unreadable one look the same here.
    // Both results are needed before either value is used: a width without its height gives 0 and
    // 0.
    const HRESULT firstResult =
        handler.GetIntegerPropertyValue(featureName, ATL::CComBSTR(first.name.c_str()), &a, feature.kind, first.kind);
    const HRESULT secondResult =
        handler.GetIntegerPropertyValue(featureName, ATL::CComBSTR(second.name.c_str()), &b, feature.kind, second.kind);
    const bool both = SUCCEEDED(firstResult) && SUCCEEDED(secondResult);
    firstValue = both ? a : 0;
    secondValue = both ? b : 0;
}

}  // namespace

PrintableMediaSizeFeature::PrintableMediaSizeFeature()
{
    AddQname(PrivateNamespace, L"JobPrintableMediaSize");
    AddQname(PrivateNamespace, L"DocumentPrintableMediaSize");
    AddQname(PrivateNamespace, L"PagePrintableMediaSize");
}

PrintableMediaSizeOption::PrintableMediaSizeOption()
{
    AddQname(PrivateNamespace, L"PrintableMediaSize");
}

void PrintableMediaSizeData::ReadProperties(PrintTicketHandler& handler, const Qname& feature)
{
    ReadPair(handler, feature, kMinWidth, kMinHeight, m_minWidth, m_minHeight);
    ReadPair(handler, feature, kMaxWidth, kMaxHeight, m_maxWidth, m_maxHeight);
    // Minima without maxima fail here too: a minimum width of 100 with no maxima compares 0 < 100.
    // Maxima alone pass, with minima of 0.
    if (m_maxWidth < m_minWidth || m_maxHeight < m_minHeight)
    {
        exception::Fail<std::logic_error>("printticket is in invalid state.");
    }
}

void PrintableMediaSizeData::WriteProperties(PrintTicketHandler& handler, IXMLDOMElement* pOption,
                                             Scope /*scope*/) const
{
    AddIntegerProperty(handler, pOption, kMinWidth, m_minWidth);
    AddIntegerProperty(handler, pOption, kMinHeight, m_minHeight);
    AddIntegerProperty(handler, pOption, kMaxWidth, m_maxWidth);
    AddIntegerProperty(handler, pOption, kMaxHeight, m_maxHeight);
}

}  // namespace base::xps::printschema
