#pragma once

#include <atlbase.h>

namespace base::xps::printschema
{

class PrintSchemaHandler;

// Composes the XPath of a feature, property, scored property, parameter initialiser or selected option, one
// fragment per Print Schema element named by its "name" attribute. A fragment appended after another selects
// below it ("//"), so a feature then a property finds the property anywhere in that feature. Names are matched
// exactly, prefix included. Copy a builder to branch a query.
class PrintTicketQueryBuilder
{
public:
    // frameworkPrefix: the document's framework prefix with its colon, as the handler bound it for XPath.
    explicit PrintTicketQueryBuilder(BSTR frameworkPrefix);
    explicit PrintTicketQueryBuilder(const PrintSchemaHandler& handler);
    PrintTicketQueryBuilder(const PrintTicketQueryBuilder&) = default;
    PrintTicketQueryBuilder& operator=(const PrintTicketQueryBuilder&) = default;
    virtual ~PrintTicketQueryBuilder();

    // The name attribute is prefix + name (prefix may be empty). E_FAIL without a framework prefix (AddProperty
    // then appends nothing and succeeds); E_OUTOFMEMORY when the query cannot grow.
    HRESULT AddFeature(BSTR prefix, BSTR name);
    HRESULT AddProperty(BSTR prefix, BSTR name);
    HRESULT AddScoredProperty(BSTR prefix, BSTR name);
    HRESULT AddParameterInit(BSTR prefix, BSTR name);
    // Q becomes Q/Option | Q/ScoredProperty[@name = "<optionPrefix>OptionName"]/Value.
    HRESULT AddOptionSelector(BSTR optionPrefix);

    // The query so far; null before the first fragment. The caller copies it.
    BSTR GetQuery() const { return m_query.m_str; }

private:
    HRESULT Append(const wchar_t* fragment);
    HRESULT AddNamed(const wchar_t* format, BSTR prefix, BSTR name);

    ATL::CComBSTR m_query;
    ATL::CComBSTR m_frameworkPrefix;
};

}  // namespace base::xps::printschema
