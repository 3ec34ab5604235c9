/*
 * Looks up features and scored properties of a print ticket by keyword and overwrites an existing
 * property value. Each function builds a query with the ticket's own keywords prefix, runs it
 * through the handler and reports the outcome as an HRESULT. An absent node becomes a failure
 * code, so callers can tell it from success with the usual macros.
 */
#include "NupTicketQueries.h"

#include <cwchar>
#include <string>

#include <atlbase.h>
#include <msxml6.h>
#include <wrl/client.h>

#include "xps/printschema/PrintTicketHandler.h"
#include "xps/printschema/PrintTicketQueryBuilder.h"

namespace base::xps::printschema
{
namespace
{

const HRESULT kNotFound = HRESULT_FROM_WIN32(ERROR_NOT_FOUND);

bool IsEmpty(const wchar_t* text)
{
    return !text || *text == L'\0';
}

// The first node of the query, or kNotFound when there is none.
HRESULT SelectExisting(PrintTicketHandler& handler, const PrintTicketQueryBuilder& query, IXMLDOMNode** node)
{
    const HRESULT hr = handler.SelectSingleNode(query.GetQuery(), node);
    // S_FALSE, the answer when no node matches, is a success code, so a check with FAILED alone
    // would let a null node through.
    if (hr == S_FALSE || (SUCCEEDED(hr) && !*node))
    {
        return kNotFound;
    }
    return hr;
}

}  // namespace

HRESULT HasFeature(PrintTicketHandler& handler, const wchar_t* featureKeyword)
{
    if (IsEmpty(featureKeyword))
    {
        return E_INVALIDARG;
    }
    PrintTicketQueryBuilder query(handler);
    HRESULT hr = query.AddFeature(ATL::CComBSTR(handler.GetPrefix(KeywordsNamespace)), ATL::CComBSTR(featureKeyword));
    if (FAILED(hr))
    {
        return hr;
    }
    Microsoft::WRL::ComPtr<IXMLDOMNode> pFeature;
    hr = SelectExisting(handler, query, pFeature.ReleaseAndGetAddressOf());
    // Other success codes are folded into S_OK, because callers compare with exactly that value.
    return FAILED(hr) ? hr : S_OK;
}

HRESULT SetScoredPropertyValue(PrintTicketHandler& handler, const wchar_t* featureKeyword,
                               const wchar_t* scoredPropertyName, std::int32_t value)
{
    if (IsEmpty(featureKeyword) || IsEmpty(scoredPropertyName))
    {
        return E_INVALIDARG;
    }
    const ATL::CComBSTR keywordsPrefix(handler.GetPrefix(KeywordsNamespace));
    PrintTicketQueryBuilder query(handler);
    HRESULT hr = query.AddFeature(keywordsPrefix, ATL::CComBSTR(featureKeyword));
    if (SUCCEEDED(hr))
    {
        hr = query.AddScoredProperty(keywordsPrefix, ATL::CComBSTR(scoredPropertyName));
    }
    if (FAILED(hr))
    {
        return hr;
    }
    Microsoft::WRL::ComPtr<IXMLDOMNode> pScoredProperty;
    // Only an existing property is changed: if the feature or the property is absent, the function
    // returns kNotFound and leaves the ticket as it was.
    hr = SelectExisting(handler, query, pScoredProperty.ReleaseAndGetAddressOf());
    if (FAILED(hr))
    {
        return hr;
    }
    // The prefix is joined to the name with nothing between, so it has to bring its own colon.
    const std::wstring valueName = std::wstring(handler.GetFrameworkPrefix().c_str()) + L"Value";
    Microsoft::WRL::ComPtr<IXMLDOMNode> pValue;
    // The search starts from the property found above, so the Value of another property is not
    // picked up.
    hr = pScoredProperty->selectSingleNode(ATL::CComBSTR(valueName.c_str()), pValue.ReleaseAndGetAddressOf());
    if (FAILED(hr))
    {
        return hr;
    }
    // The same absent-node rule as in SelectExisting, repeated because this query runs on a node
    // and not through the handler.
    if (hr == S_FALSE || !pValue)
    {
        return kNotFound;
    }
    // The Value is typed integer already, so its text is the typed value.
    return pValue->put_text(ATL::CComBSTR(std::to_wstring(value).c_str()));
}

}  // namespace base::xps::printschema
