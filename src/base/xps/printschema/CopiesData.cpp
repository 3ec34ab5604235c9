#include "xps/printschema/CopiesData.h"

#include <climits>
#include <cwchar>

#include <atlbase.h>
#include <msxml6.h>
#include <wrl/client.h>

#include "exception/Check.h"
#include "exception/Exceptions.h"
#include "xps/printschema/PrintTicketHandler.h"

namespace base::xps::printschema
{
namespace
{

// A decimal integer as far as the text is one, held to 32 bits; no digits give 0.
int DecimalValue(const ATL::CComBSTR& text)
{
    const long long value = std::wcstoll(text.c_str(), nullptr, 10);
    return static_cast<int>(value < INT_MIN ? INT_MIN : (value > INT_MAX ? INT_MAX : value));
}

}  // namespace

CopiesFeature::CopiesFeature()
{
    AddQname(KeywordsNamespace, L"JobCopiesAllDocuments");
    AddQname(KeywordsNamespace, L"DocumentCopiesAllPages");
    AddQname(KeywordsNamespace, L"PageCopies");
}

void CopiesData::Read(IXMLDOMDocument2* pPrintTicket)
{
    WithTicketHandler(
        pPrintTicket,
        [&](PrintTicketHandler& handler)
        {
            const std::vector<Qname>& keywords = GetFeatureSchema().GetQnames();
            for (std::size_t featureId = 0; featureId < keywords.size(); ++featureId)
            {
                ATL::CComBSTR value;
                if (SUCCEEDED(handler.GetParameterInitValue(ATL::CComBSTR(keywords[featureId].name.c_str()), &value)))
                {
                    SetFeatureId(static_cast<int>(featureId));
                    m_copies = DecimalValue(value);
                }
            }
        });
}

void CopiesData::WriteToScope(IXMLDOMDocument2* pPrintTicket, Scope /*scope*/) const
{
    WithTicketHandler(
        pPrintTicket,
        [&](PrintTicketHandler& handler)
        {
            const ATL::CComBSTR jobCopies(
                GetFeatureSchema().GetQname(CopiesSchema::JobCopiesAllDocuments).name.c_str());
            ATL::CComBSTR existing;
            if (SUCCEEDED(handler.GetParameterInitValue(jobCopies, &existing)))
            {
                return;
            }
            Microsoft::WRL::ComPtr<IXMLDOMElement> pParameterRef;
            Microsoft::WRL::ComPtr<IXMLDOMElement> pParameterInit;
            exception::ThrowIfFailed(handler.CreateIntegerParameterInit(
                jobCopies, m_copies, pParameterRef.ReleaseAndGetAddressOf(), pParameterInit.ReleaseAndGetAddressOf()));
            exception::ThrowIfFailed(handler.AppendToRoot(ATL::CComBSTR(L"PrintTicket"), pParameterInit.Get()));
        });
}

Scope CopiesData::GetScope() const
{
    return ScopeOfSelectedFeature(kScopePattern, *this);
}

int CopiesData::GetFeatureIdOfScope(Scope scope) const
{
    return FeatureIdOfScope(kScopePattern, scope);
}

const SchemaBase<CopiesSchema::eFeature>& CopiesData::GetFeatureSchema() const
{
    return ProcessTable<CopiesFeature>();
}

const SchemaBase<CopiesSchema::eOption>& CopiesData::GetOptionSchema() const
{
    throw exception::NotImplementedException("Copies has no option.");
}

}  // namespace base::xps::printschema
