#include "xps/printschema/PrintTicketQueryBuilder.h"

#include <new>
#include <string>

#include "xps/printschema/PrintSchemaHandler.h"

namespace base::xps::printschema
{
namespace
{

// The fragments, with %F standing for the framework prefix and %N for the name attribute's value.
constexpr wchar_t kFeatureFragment[] = L"//%FFeature[@name = \"%N\"]";
constexpr wchar_t kPropertyFragment[] = L"//%FProperty[@name = \"%N\"]";
constexpr wchar_t kScoredPropertyFragment[] = L"//%FScoredProperty[@name = \"%N\"]";
constexpr wchar_t kParameterInitFragment[] = L"//%FParameterInit[@name = \"%N\"]";

std::wstring Fill(const wchar_t* format, const std::wstring& framework, const std::wstring& name)
{
    std::wstring text;
    for (const wchar_t* p = format; *p; ++p)
    {
        if (p[0] == L'%' && p[1] == L'F')
        {
            text += framework;
            ++p;
        }
        else if (p[0] == L'%' && p[1] == L'N')
        {
            text += name;
            ++p;
        }
        else
        {
            text += *p;
        }
    }
    return text;
}

std::wstring Text(BSTR text)
{
    return text ? std::wstring(text, SysStringLen(text)) : std::wstring();
}

}  // namespace

PrintTicketQueryBuilder::PrintTicketQueryBuilder(BSTR frameworkPrefix)
    : m_frameworkPrefix(frameworkPrefix ? ATL::CComBSTR(frameworkPrefix, SysStringLen(frameworkPrefix))
                                        : ATL::CComBSTR())
{
}

PrintTicketQueryBuilder::PrintTicketQueryBuilder(const PrintSchemaHandler& handler)
    : PrintTicketQueryBuilder(handler.GetFrameworkPrefix().m_str)
{
}

PrintTicketQueryBuilder::~PrintTicketQueryBuilder() = default;

HRESULT PrintTicketQueryBuilder::Append(const wchar_t* fragment)
{
    try
    {
        const std::wstring joined = Text(m_query.m_str) + fragment;
        m_query = ATL::CComBSTR(joined.c_str(), joined.size());
    }
    catch (const std::bad_alloc&)
    {
        return E_OUTOFMEMORY;
    }
    return S_OK;
}

HRESULT PrintTicketQueryBuilder::AddNamed(const wchar_t* format, BSTR prefix, BSTR name)
{
    if (m_frameworkPrefix.Length() == 0)
    {
        return E_FAIL;
    }
    try
    {
        return Append(Fill(format, Text(m_frameworkPrefix.m_str), Text(prefix) + Text(name)).c_str());
    }
    catch (const std::bad_alloc&)
    {
        return E_OUTOFMEMORY;
    }
}

HRESULT PrintTicketQueryBuilder::AddFeature(BSTR prefix, BSTR name)
{
    return AddNamed(kFeatureFragment, prefix, name);
}

HRESULT PrintTicketQueryBuilder::AddProperty(BSTR prefix, BSTR name)
{
    // Without a framework prefix there is no element step to write, and a property query is left as it was.
    if (m_frameworkPrefix.Length() == 0)
    {
        return S_OK;
    }
    return AddNamed(kPropertyFragment, prefix, name);
}

HRESULT PrintTicketQueryBuilder::AddScoredProperty(BSTR prefix, BSTR name)
{
    return AddNamed(kScoredPropertyFragment, prefix, name);
}

HRESULT PrintTicketQueryBuilder::AddParameterInit(BSTR prefix, BSTR name)
{
    return AddNamed(kParameterInitFragment, prefix, name);
}

HRESULT PrintTicketQueryBuilder::AddOptionSelector(BSTR optionPrefix)
{
    if (m_frameworkPrefix.Length() == 0)
    {
        return E_FAIL;
    }
    try
    {
        const std::wstring framework = Text(m_frameworkPrefix.m_str);
        const std::wstring before = Text(m_query.m_str);
        const std::wstring parts[] = {
            L"/" + framework + L"Option",
            L" | ",
            before,
            L"/" + framework + L"ScoredProperty[@name = \"" + Text(optionPrefix) + L"OptionName\"]/" + framework +
                L"Value",
        };
        for (const std::wstring& part : parts)
        {
            const HRESULT hr = Append(part.c_str());
            if (FAILED(hr))
            {
                return hr;
            }
        }
    }
    catch (const std::bad_alloc&)
    {
        return E_OUTOFMEMORY;
    }
    return S_OK;
}

}  // namespace base::xps::printschema
