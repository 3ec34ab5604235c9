/*
 * Reads, builds and removes the features, options, properties and parameters of a print ticket
 * held in an MSXML document. Reads assemble a query with PrintTicketQueryBuilder, run it on the
 * document and hand back text whose namespace prefix StripPrefix has usually cut off. Writes go
 * the other way: they join a prefix to each name and make detached elements, which a caller fills
 * and then attaches, for the root through AppendToRoot. Removing a feature also clears the
 * parameter initialisers it was the last to use, matching ParameterRef and ParameterInit by their
 * full prefixed names. New elements stay in smart pointers until each step has succeeded and are
 * detached to the caller only then.
 */
#include "xps/printschema/PrintTicketHandler.h"

#include <string>
#include <unordered_set>

#include "xps/printschema/PrintSchemaText.h"
#include "xps/printschema/PrintTicketQueryBuilder.h"

namespace base::xps::printschema
{
namespace
{

using Microsoft::WRL::ComPtr;

// The two parameters that live in the driver's private namespace; every other takes the keywords prefix.
constexpr const wchar_t* kPrivateParameters[] = {L"PageWatermarkSizeWidth", L"PageWatermarkSizeHeight"};

// S_FALSE is a success code, so a caller testing with SUCCEEDED would take "no match" for a value.
// Turning it into a failure lets GetIntegerPropertyValue and GetIntegerScoredPropertyValue parse
// the text after a plain SUCCEEDED test. Other codes pass through unchanged.
HRESULT NotFoundIfMissing(HRESULT hr)
{
    return hr == S_FALSE ? kNotFound : hr;
}

}  // namespace

PrintTicketHandler::PrintTicketHandler(IXMLDOMDocument2* document)
    : PrintSchemaHandler(ATL::CComBSTR(L"PrintTicket"), document)
{
}

// The comparison is exact and case-sensitive, and takes the name without a prefix. A null name
// matches neither entry and gets the keywords prefix.
ATL::CComBSTR PrintTicketHandler::ParameterPrefix(BSTR parameterName) const
{
    for (const wchar_t* name : kPrivateParameters)
    {
        if (parameterName && std::wcscmp(parameterName, name) == 0)
        {
            return GetPrivatePrefix();
        }
    }
    return GetKeywordsPrefix();
}

// On failure *optionName is not written, not even cleared, so a caller must initialise it or look
// at the result first.
HRESULT PrintTicketHandler::GetOptionName(BSTR featureName, BSTR* optionName, int featureKind, int optionKind)
{
    if (!optionName)
    {
        return E_POINTER;
    }
    // SysStringLen gives 0 for a null BSTR, so null and empty names are refused alike, here and in
    // the other methods.
    if (SysStringLen(featureName) == 0)
    {
        return E_INVALIDARG;
    }
    PrintTicketQueryBuilder query(*this);
    HRESULT hr = query.AddFeature(ATL::CComBSTR(GetPrefix(featureKind)), featureName);
    if (SUCCEEDED(hr))
    {
        hr = query.AddOptionSelector(ATL::CComBSTR(GetPrefix(optionKind)));
    }
    if (FAILED(hr))
    {
        return hr;
    }
    ComPtr<IXMLDOMNode> node;
    hr = SelectSingleNode(query.GetQuery(), &node);
    // A selection without a match returns S_FALSE and leaves node null, so anything but S_OK has
    // to leave before node is used.
    if (hr != S_OK)
    {
        return NotFoundIfMissing(hr);
    }
    // An Option names itself; the option-name scored property's Value holds the name as its text.
    ATL::CComBSTR name;
    hr = GetAttribute(node.Get(), ATL::CComBSTR(L"name"), &name);
    if (hr == S_FALSE)
    {
        ATL::CComVariant text;
        hr = node->get_nodeTypedValue(&text);
        if (hr == S_OK)
        {
            // The text is copied because the variant frees its own string at the end of this
            // block, while name must outlive it. Passing the length keeps the copy independent of
            // a terminating null.
            name.Attach(text.vt == VT_BSTR ? SysAllocStringLen(text.bstrVal, SysStringLen(text.bstrVal)) : nullptr);
            if (!name.m_str)
            {
                return E_OUTOFMEMORY;
            }
        }
    }
    // Checks whichever read ran last, the attribute or the typed value. S_FALSE here means that
    // the node was found but carries no name in either form.
    if (hr != S_OK)
    {
        return NotFoundIfMissing(hr);
    }
    // StripPrefix swaps the string inside name, which goes on owning it, so the early return below
    // frees whichever string is held.
    hr = StripPrefix(&name.m_str);
    if (FAILED(hr))
    {
        return hr;
    }
    *optionName = name.Detach();
    return S_OK;
}

// *value is cleared before the names are checked, so after a refused name the caller holds null
// and not a stale pointer. On success the caller owns the string and frees it with SysFreeString.
HRESULT PrintTicketHandler::GetPropertyValue(BSTR featureName, BSTR propertyName, BSTR* value, int featureKind,
                                             int propertyKind)
{
    if (!value)
    {
        return E_POINTER;
    }
    *value = nullptr;
    if (SysStringLen(propertyName) == 0 || SysStringLen(featureName) == 0)
    {
        return E_INVALIDARG;
    }
    PrintTicketQueryBuilder query(*this);
    HRESULT hr = query.AddFeature(ATL::CComBSTR(GetPrefix(featureKind)), featureName);
    if (SUCCEEDED(hr))
    {
        hr = query.AddProperty(ATL::CComBSTR(GetPrefix(propertyKind)), propertyName);
    }
    if (FAILED(hr))
    {
        return hr;
    }
    hr = GetValue(query.GetQuery(), value);
    if (hr == S_OK)
    {
        // Only a found value is stripped: after S_FALSE there is no text, and StripPrefix would
        // answer E_INVALIDARG in place of the not-found result.
        hr = StripPrefix(value);
    }
    return NotFoundIfMissing(hr);
}

HRESULT PrintTicketHandler::GetIntegerPropertyValue(BSTR featureName, BSTR propertyName, std::int32_t* value,
                                                    int featureKind, int propertyKind)
{
    if (!value)
    {
        return E_POINTER;
    }
    if (SysStringLen(featureName) == 0 || SysStringLen(propertyName) == 0)
    {
        return E_INVALIDARG;
    }
    ATL::CComBSTR text;
    const HRESULT hr = GetPropertyValue(featureName, propertyName, &text, featureKind, propertyKind);
    // On failure *value keeps what the caller put there, so a default set before the call survives
    // a missing property.
    if (SUCCEEDED(hr))
    {
        *value = ParseDecimal(text);
    }
    return hr;
}

// Works as GetPropertyValue does, except that the feature step is followed by a scored property
// step, and only the feature's namespace can be chosen.
HRESULT PrintTicketHandler::GetScoredPropertyValue(BSTR featureName, BSTR scoredPropertyName, BSTR* value,
                                                   int featureKind)
{
    if (!value)
    {
        return E_POINTER;
    }
    *value = nullptr;
    if (SysStringLen(scoredPropertyName) == 0 || SysStringLen(featureName) == 0)
    {
        return E_INVALIDARG;
    }
    PrintTicketQueryBuilder query(*this);
    HRESULT hr = query.AddFeature(ATL::CComBSTR(GetPrefix(featureKind)), featureName);
    if (SUCCEEDED(hr))
    {
        hr = query.AddScoredProperty(ATL::CComBSTR(GetPrefix(KeywordsNamespace)), scoredPropertyName);
    }
    if (FAILED(hr))
    {
        return hr;
    }
    hr = GetValue(query.GetQuery(), value);
    if (hr == S_OK)
    {
        hr = StripPrefix(value);
    }
    return NotFoundIfMissing(hr);
}

HRESULT PrintTicketHandler::GetIntegerScoredPropertyValue(BSTR featureName, BSTR scoredPropertyName,
                                                          std::int32_t* value, int featureKind)
{
    if (!value)
    {
        return E_POINTER;
    }
    if (SysStringLen(featureName) == 0 || SysStringLen(scoredPropertyName) == 0)
    {
        return E_INVALIDARG;
    }
    ATL::CComBSTR text;
    const HRESULT hr = GetScoredPropertyValue(featureName, scoredPropertyName, &text, featureKind);
    if (SUCCEEDED(hr))
    {
        *value = ParseDecimal(text);
    }
    return hr;
}

// The lookup takes no feature name: the initialiser is found by parameter name alone, so features
// that refer to the same parameter read the same value.
HRESULT PrintTicketHandler::GetParameterInitValue(BSTR parameterName, BSTR* value)
{
    if (!value)
    {
        return E_POINTER;
    }
    *value = nullptr;
    if (SysStringLen(parameterName) == 0)
    {
        return E_INVALIDARG;
    }
    PrintTicketQueryBuilder query(*this);
    HRESULT hr = query.AddParameterInit(GetKeywordsPrefix().m_str, parameterName);
    if (FAILED(hr))
    {
        return hr;
    }
    return NotFoundIfMissing(GetValue(query.GetQuery(), value));
}

// Replaces *value in place and frees the old string, so it must be a BSTR the caller owns, and no
// other pointer to it may be used afterwards. With a prefix of "psk:", "psk:Landscape" is found at
// 0, loses 4 characters and becomes "Landscape". Text without a known prefix stays as it is and
// still gives S_OK; null or empty text gives E_INVALIDARG.
HRESULT PrintTicketHandler::StripPrefix(BSTR* value)
{
    if (!value)
    {
        return E_POINTER;
    }
    if (SysStringLen(*value) == 0)
    {
        return E_INVALIDARG;
    }
    std::wstring text(*value, SysStringLen(*value));
    for (int kind = KeywordsNamespace; kind <= DefaultPrivateNamespace; ++kind)
    {
        const ATL::CComBSTR prefix(GetPrefix(kind));
        // An empty prefix has to be skipped: find would report it at position 0, nothing would be
        // erased, and the break below would end the search before the later kinds were tried.
        if (prefix.Length() == 0)
        {
            continue;
        }
        const std::size_t at = text.find(prefix.c_str());
        if (at == std::wstring::npos)
        {
            continue;
        }
        text.erase(at, prefix.Length());
        // The new string is allocated before the old one is freed, so when memory runs out *value
        // still holds its valid, unstripped text.
        BSTR stripped = SysAllocStringLen(text.data(), static_cast<UINT>(text.size()));
        if (!stripped)
        {
            return E_OUTOFMEMORY;
        }
        SysFreeString(*value);
        *value = stripped;
        // At most one prefix is cut, so the order of the kinds decides which one when the text
        // contains several.
        break;
    }
    return S_OK;
}

// The Option comes back already placed inside the Feature but without a name. Both pointers refer
// to the same tree, so whatever the caller later adds to the option appears in the feature, and
// only the feature has to be attached.
HRESULT PrintTicketHandler::CreateFeatureOption(BSTR featureName, IXMLDOMElement** feature, IXMLDOMElement** option,
                                                int featureKind)
{
    if (!feature || !option)
    {
        return E_POINTER;
    }
    *feature = nullptr;
    *option = nullptr;
    if (SysStringLen(featureName) == 0)
    {
        return E_INVALIDARG;
    }
    ComPtr<IXMLDOMElement> newFeature;
    ComPtr<IXMLDOMElement> newOption;
    HRESULT hr = CreateElement(ATL::CComBSTR(Join(GetFrameworkPrefix(), L"Feature").c_str()), &newFeature);
    if (SUCCEEDED(hr))
    {
        hr = CreateElement(ATL::CComBSTR(Join(GetFrameworkPrefix(), L"Option").c_str()), &newOption);
    }
    if (SUCCEEDED(hr))
    {
        hr = SetAttribute(newFeature.Get(), ATL::CComBSTR(L"name"), nullptr,
                          ATL::CComBSTR(Join(GetPrefix(featureKind), featureName).c_str()));
    }
    if (SUCCEEDED(hr))
    {
        hr = newFeature->appendChild(newOption.Get(), nullptr);
    }
    if (FAILED(hr))
    {
        return hr;
    }
    *feature = newFeature.Detach();
    *option = newOption.Detach();
    return S_OK;
}

// Builds on CreateFeatureOption and then names the option. "PageOrientation" with "Landscape"
// gives a Feature named prefix + "PageOrientation" that holds an Option named prefix +
// "Landscape", where the two prefixes may differ by kind.
HRESULT PrintTicketHandler::AddFeatureOption(BSTR featureName, BSTR optionName, IXMLDOMElement** feature,
                                             IXMLDOMElement** option, int featureKind, int optionKind)
{
    if (!feature || !option)
    {
        return E_POINTER;
    }
    if (SysStringLen(featureName) == 0 || SysStringLen(optionName) == 0)
    {
        return E_INVALIDARG;
    }
    ComPtr<IXMLDOMElement> newFeature;
    ComPtr<IXMLDOMElement> newOption;
    HRESULT hr = CreateFeatureOption(featureName, &newFeature, &newOption, featureKind);
    if (SUCCEEDED(hr))
    {
        hr = SetAttribute(newOption.Get(), ATL::CComBSTR(L"name"), nullptr,
                          ATL::CComBSTR(Join(GetPrefix(optionKind), optionName).c_str()));
    }
    if (FAILED(hr))
    {
        *feature = nullptr;
        *option = nullptr;
        return hr;
    }
    *feature = newFeature.Detach();
    *option = newOption.Detach();
    return S_OK;
}

// The two elements belong in different places: the reference goes where the feature uses the
// parameter, the initialiser holds the value for the ticket. The caller has to attach both.
HRESULT PrintTicketHandler::CreateParameterInit(BSTR parameterName, BSTR typeName, BSTR valueText,
                                                IXMLDOMElement** parameterRef, IXMLDOMElement** parameterInit)
{
    if (!parameterRef || !parameterInit)
    {
        return E_POINTER;
    }
    *parameterRef = nullptr;
    *parameterInit = nullptr;
    if (SysStringLen(parameterName) == 0 || SysStringLen(typeName) == 0 || SysStringLen(valueText) == 0)
    {
        return E_INVALIDARG;
    }
    // One string names both elements. The shared name is their only link, and RemoveFeature
    // compares it in full, prefix included, so the two must never be named separately.
    const ATL::CComBSTR name(Join(ParameterPrefix(parameterName), parameterName).c_str());
    ComPtr<IXMLDOMElement> reference;
    HRESULT hr = CreateElement(ATL::CComBSTR(Join(GetFrameworkPrefix(), L"ParameterRef").c_str()), &reference);
    if (SUCCEEDED(hr))
    {
        hr = SetAttribute(reference.Get(), ATL::CComBSTR(L"name"), nullptr, name);
    }
    if (FAILED(hr))
    {
        return hr;
    }
    ComPtr<IXMLDOMElement> initialiser;
    hr = CreateElement(ATL::CComBSTR(Join(GetFrameworkPrefix(), L"ParameterInit").c_str()), &initialiser);
    if (SUCCEEDED(hr))
    {
        hr = SetAttribute(initialiser.Get(), ATL::CComBSTR(L"name"), nullptr, name);
    }
    ComPtr<IXMLDOMElement> value;
    if (SUCCEEDED(hr))
    {
        hr = CreateValue(typeName, valueText, &value);
    }
    if (SUCCEEDED(hr))
    {
        hr = initialiser->appendChild(value.Get(), nullptr);
    }
    if (FAILED(hr))
    {
        return hr;
    }
    *parameterRef = reference.Detach();
    *parameterInit = initialiser.Detach();
    return S_OK;
}

HRESULT PrintTicketHandler::CreateIntegerParameterInit(BSTR parameterName, std::int32_t value,
                                                       IXMLDOMElement** parameterRef, IXMLDOMElement** parameterInit)
{
    if (!parameterRef || !parameterInit)
    {
        return E_POINTER;
    }
    if (SysStringLen(parameterName) == 0)
    {
        return E_INVALIDARG;
    }
    // The temporary strings live until the end of this full expression, which covers the whole
    // call.
    return CreateParameterInit(parameterName, ATL::CComBSTR(L"integer"), ATL::CComBSTR(FormatInteger(value).c_str()),
                               parameterRef, parameterInit);
}

HRESULT PrintTicketHandler::AppendToRoot(BSTR rootName, IXMLDOMNode* node)
{
    if (!node)
    {
        return E_POINTER;
    }
    if (SysStringLen(rootName) == 0)
    {
        return E_INVALIDARG;
    }
    // Relative to the document node, so only the document element can match.
    ComPtr<IXMLDOMNode> root;
    const HRESULT hr =
        GetDocument()->selectSingleNode(ATL::CComBSTR(Join(GetFrameworkPrefix(), rootName).c_str()), &root);
    // S_FALSE leaves root null, so it must return here, before appendChild is called through it.
    if (hr != S_OK)
    {
        return hr;
    }
    return root->appendChild(node, nullptr);
}

// Example: two Features of the name refer to P1 and P2, another feature also refers to P2, and the
// ticket has initialisers P1, P2 and P3. The released names are P1 and P2; after the removal only
// P2 is still referenced. So P1's initialiser goes, P2's stays because it is in use, and P3's
// stays because it was never released.
HRESULT PrintTicketHandler::RemoveFeature(BSTR featureName, int featureKind)
{
    if (SysStringLen(featureName) == 0)
    {
        return E_INVALIDARG;
    }
    PrintTicketQueryBuilder builder(*this);
    HRESULT hr = builder.AddFeature(ATL::CComBSTR(GetPrefix(featureKind)), featureName);
    if (FAILED(hr))
    {
        return hr;
    }
    const ATL::CComBSTR query(builder.GetQuery());
    if (!GetDocument())
    {
        return E_PENDING;
    }
    // Every Feature of the name goes, and then those of its initialisers that nothing references any more. The
    // initialisers that other entries set on their own (the copies, a page's settings) are not the feature's to
    // take. They are found in one selection and cleaned once: removing features only takes references away, so
    // this ends where removing one feature at a time and cleaning after each would, without a pass over the ticket
    // for every feature of the name.
    ComPtr<IXMLDOMNodeList> features;
    hr = GetDocument()->selectNodes(query, &features);
    long count = 0;
    if (SUCCEEDED(hr))
    {
        hr = features->get_length(&count);
    }
    // Without a match the ticket is left untouched, and the result is the same S_FALSE as after a
    // completed removal, so a caller can't tell the two apart.
    if (FAILED(hr) || count == 0)
    {
        return FAILED(hr) ? hr : S_FALSE;
    }
    // The leading dot limits the search to descendants of the feature it is run on, at any depth.
    // Without it the path would start at the document and release the parameters of every feature.
    const ATL::CComBSTR ownReferences((L".//" + Join(GetFrameworkPrefix(), L"ParameterRef")).c_str());
    std::unordered_set<std::wstring> released;
    for (long i = 0; i < count; ++i)
    {
        ComPtr<IXMLDOMNode> feature;
        hr = features->get_item(i, &feature);
        if (hr == S_OK)
        {
            ComPtr<IXMLDOMNodeList> references;
            // Failing to list the references doesn't stop the removal: the feature still goes, but
            // its names are not released, so an initialiser that only it used stays.
            if (SUCCEEDED(feature->selectNodes(ownReferences, &references)) && references)
            {
                AddReferencedNames(references.Get(), released);
            }
            hr = RemoveNode(feature.Get());
        }
        // An error ends the work part-way: features removed before it stay removed, and no
        // initialiser has been cleaned yet.
        if (FAILED(hr))
        {
            return hr;
        }
    }
    if (released.empty())
    {
        return S_FALSE;
    }
    ComPtr<IXMLDOMNodeList> initialisers;
    ComPtr<IXMLDOMNodeList> references;
    // Both selections must come after the loop. Taken earlier, the references would still include
    // those of the removed features, and each released name would count as in use.
    const HRESULT initialisersFound = SelectNodes(ATL::CComBSTR(L"ParameterInit"), &initialisers);
    const HRESULT referencesFound = SelectNodes(ATL::CComBSTR(L"ParameterRef"), &references);
    // The clean-up is optional: if either selection fails, hr still holds the loop's success and
    // the removal is reported as normally ended.
    if (SUCCEEDED(initialisersFound) && SUCCEEDED(referencesFound) && initialisers && references)
    {
        hr = RemoveUnreferencedParameterInits(references.Get(), initialisers.Get(), released);
    }
    // No feature of the name is left: the normal end.
    return FAILED(hr) ? hr : S_FALSE;
}

// Names go in as written, with their prefix, and repeated ones collapse into one entry. A
// reference that can't be read or has no name is skipped, and if the length can't be read nothing
// is added.
void PrintTicketHandler::AddReferencedNames(IXMLDOMNodeList* references, std::unordered_set<std::wstring>& names)
{
    long referenceCount = 0;
    const HRESULT hr = references->get_length(&referenceCount);
    for (long j = 0; SUCCEEDED(hr) && j < referenceCount; ++j)
    {
        ComPtr<IXMLDOMNode> reference;
        ATL::CComBSTR referenceName;
        if (references->get_item(j, &reference) == S_OK &&
            GetAttribute(reference.Get(), ATL::CComBSTR(L"name"), &referenceName) == S_OK)
        {
            names.emplace(referenceName.c_str(), referenceName.Length());
        }
    }
}

HRESULT PrintTicketHandler::RemoveUnreferencedParameterInits(IXMLDOMNodeList* references, IXMLDOMNodeList* initialisers,
                                                             const std::unordered_set<std::wstring>& released)
{
    if (!references || !initialisers)
    {
        return E_POINTER;
    }
    // The names that references carry, read once, so that each initialiser costs one lookup and not a walk over
    // every reference: a ticket of many parameters would otherwise make each removal quadratic.
    std::unordered_set<std::wstring> referenced;
    AddReferencedNames(references, referenced);
    long initialiserCount = 0;
    HRESULT hr = initialisers->get_length(&initialiserCount);
    for (long i = 0; SUCCEEDED(hr) && i < initialiserCount; ++i)
    {
        ComPtr<IXMLDOMNode> initialiser;
        ATL::CComBSTR initialiserName;
        // An initialiser without a readable name can't be matched to a reference, so it stays in
        // the ticket.
        if (initialisers->get_item(i, &initialiser) != S_OK ||
            GetAttribute(initialiser.Get(), ATL::CComBSTR(L"name"), &initialiserName) != S_OK)
        {
            continue;
        }
        const std::wstring name(initialiserName.c_str(), initialiserName.Length());
        // Both tests are needed: the first spares initialisers that the removed features never
        // used, the second those that another entry still uses.
        if (released.contains(name) && !referenced.contains(name))
        {
            // A failure here ends the loop through its condition and is returned; initialisers
            // already removed are not put back.
            hr = RemoveNode(initialiser.Get());
        }
    }
    return hr;
}

// Stops at the first failure and returns it, with the nodes before it already removed. An empty
// list gives the success code of get_length.
HRESULT PrintTicketHandler::RemoveNodes(IXMLDOMNodeList* list)
{
    if (!list)
    {
        return E_POINTER;
    }
    long count = 0;
    HRESULT hr = list->get_length(&count);
    for (long i = 0; SUCCEEDED(hr) && i < count; ++i)
    {
        ComPtr<IXMLDOMNode> node;
        hr = list->get_item(i, &node);
        if (SUCCEEDED(hr))
        {
            hr = RemoveNode(node.Get());
        }
    }
    return hr;
}

}  // namespace base::xps::printschema
