#include "xps/printschema/PrintTicketStructureComparator.h"

#include <atlbase.h>
#include <wrl/client.h>

#include "exception/Check.h"

namespace base::xps::printschema
{

bool PrintTicketStructureComparator::Equals(IXMLDOMNode* a, IXMLDOMNode* b)
{
    using Microsoft::WRL::ComPtr;
    ATL::CComBSTR nameA;
    ATL::CComBSTR nameB;
    exception::ThrowIfFailed(a->get_nodeName(&nameA));
    exception::ThrowIfFailed(b->get_nodeName(&nameB));
    if (VarBstrCmp(nameA, nameB, LOCALE_USER_DEFAULT, 0) != VARCMP_EQ)
    {
        return false;
    }
    ComPtr<IXMLDOMNamedNodeMap> attributesA;
    ComPtr<IXMLDOMNamedNodeMap> attributesB;
    exception::ThrowIfFailed(a->get_attributes(&attributesA));
    exception::ThrowIfFailed(b->get_attributes(&attributesB));
    if (!attributesA || !attributesB)
    {
        return !attributesA && !attributesB;
    }
    // Print Schema elements say which thing they are by their "name".
    const ATL::CComBSTR name(L"name");
    ComPtr<IXMLDOMNode> keywordA;
    ComPtr<IXMLDOMNode> keywordB;
    exception::ThrowIfFailed(attributesA->getNamedItem(name, &keywordA));
    exception::ThrowIfFailed(attributesB->getNamedItem(name, &keywordB));
    if (!keywordA || !keywordB)
    {
        return !keywordA && !keywordB;
    }
    ATL::CComBSTR textA;
    ATL::CComBSTR textB;
    exception::ThrowIfFailed(keywordA->get_text(&textA));
    exception::ThrowIfFailed(keywordB->get_text(&textB));
    return VarBstrCmp(textA, textB, LOCALE_USER_DEFAULT, 0) == VARCMP_EQ;
}

}  // namespace base::xps::printschema
