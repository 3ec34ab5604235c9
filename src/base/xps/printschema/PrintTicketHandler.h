#pragma once

#include <cstdint>
#include <string>
#include <unordered_set>

#include "xps/printschema/PrintSchemaHandler.h"

namespace base::xps::printschema
{

// The handler of a print ticket (root "PrintTicket"): the feature-level reads and writes of every feature accessor.
// Kinds are NamespaceKind values, turned into prefixes by GetPrefix (which throws HresultError E_UNEXPECTED when
// the ticket lacks its framework or keywords prefix). Every getter reports a missing item as
// HRESULT_FROM_WIN32(ERROR_NOT_FOUND); values come back without their prefix.
class PrintTicketHandler : public PrintSchemaHandler
{
public:
    explicit PrintTicketHandler(IXMLDOMDocument2* document);

    // The selected option of a feature: its Option's "name", or the text of the feature's scored property
    // option prefix + "OptionName".
    HRESULT GetOptionName(BSTR featureName, BSTR* optionName, int featureKind = KeywordsNamespace,
                          int optionKind = KeywordsNamespace);
    HRESULT GetPropertyValue(BSTR featureName, BSTR propertyName, BSTR* value, int featureKind = KeywordsNamespace,
                             int propertyKind = KeywordsNamespace);
    HRESULT GetIntegerPropertyValue(BSTR featureName, BSTR propertyName, std::int32_t* value,
                                    int featureKind = KeywordsNamespace, int propertyKind = KeywordsNamespace);
    // The scored property's name always takes the keywords prefix.
    HRESULT GetScoredPropertyValue(BSTR featureName, BSTR scoredPropertyName, BSTR* value,
                                   int featureKind = KeywordsNamespace);
    HRESULT GetIntegerScoredPropertyValue(BSTR featureName, BSTR scoredPropertyName, std::int32_t* value,
                                          int featureKind = KeywordsNamespace);
    // The value of the ParameterInit named keywords prefix + parameterName, not stripped.
    HRESULT GetParameterInitValue(BSTR parameterName, BSTR* value);

    // Deletes the first occurrence of the first of the four kinds' prefixes that occurs in the text.
    HRESULT StripPrefix(BSTR* value);

    // Writers: the elements come back unattached; the caller owns them, also on failure.
    HRESULT CreateFeatureOption(BSTR featureName, IXMLDOMElement** feature, IXMLDOMElement** option,
                                int featureKind = KeywordsNamespace);
    HRESULT AddFeatureOption(BSTR featureName, BSTR optionName, IXMLDOMElement** feature, IXMLDOMElement** option,
                             int featureKind = KeywordsNamespace, int optionKind = KeywordsNamespace);
    // A ParameterRef and its ParameterInit, both named with the parameter prefix (the keywords prefix, the
    // private prefix for the watermark size parameters). Handed out only when both were made.
    HRESULT CreateParameterInit(BSTR parameterName, BSTR typeName, BSTR valueText, IXMLDOMElement** parameterRef,
                                IXMLDOMElement** parameterInit);
    HRESULT CreateIntegerParameterInit(BSTR parameterName, std::int32_t value, IXMLDOMElement** parameterRef,
                                       IXMLDOMElement** parameterInit);
    // Appends the node to the document element when that is framework prefix + rootName; S_FALSE (nothing
    // appended) when the document element has another name.
    HRESULT AppendToRoot(BSTR rootName, IXMLDOMNode* node);
    // Removes every Feature of that name and those of the ParameterInits it referred to that no ParameterRef names
    // any more; initialisers that it did not refer to stay. S_FALSE when no such feature is left (its normal end).
    HRESULT RemoveFeature(BSTR featureName, int featureKind = KeywordsNamespace);

    // Removes the initialisers named in `released` that none of the references names.
    HRESULT RemoveUnreferencedParameterInits(IXMLDOMNodeList* references, IXMLDOMNodeList* initialisers,
                                             const std::unordered_set<std::wstring>& released);
    HRESULT RemoveNodes(IXMLDOMNodeList* list);

private:
    // Adds the "name" of every reference in the list.
    void AddReferencedNames(IXMLDOMNodeList* references, std::unordered_set<std::wstring>& names);
    // The prefix of a parameter's name.
    ATL::CComBSTR ParameterPrefix(BSTR parameterName) const;
};

}  // namespace base::xps::printschema
