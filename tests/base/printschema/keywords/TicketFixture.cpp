#include "TicketFixture.h"

#include <stdexcept>

#include <atlbase.h>

namespace keywords_test
{
namespace
{

void Check(HRESULT hr, const char* what)
{
    if (FAILED(hr))
    {
        throw std::runtime_error(what);
    }
}

std::wstring NameOrText(IXMLDOMNode* pNode)
{
    ComPtr<IXMLDOMNamedNodeMap> pAttributes;
    if (SUCCEEDED(pNode->get_attributes(&pAttributes)) && pAttributes)
    {
        ComPtr<IXMLDOMNode> pName;
        if (pAttributes->getNamedItem(ATL::CComBSTR(L"name"), &pName) == S_OK && pName)
        {
            ATL::CComBSTR text;
            Check(pName->get_text(&text), "name text");
            return text.c_str();
        }
    }
    ATL::CComBSTR text;
    Check(pNode->get_text(&text), "node text");
    return text.c_str();
}

}  // namespace

std::wstring TicketMarkup(const std::wstring& body)
{
    return L"<psf:PrintTicket xmlns:psf=\"http://schemas.microsoft.com/windows/2003/08/printing/printschemaframework\" "
           L"xmlns:psk=\"http://schemas.microsoft.com/windows/2003/08/printing/printschemakeywords\" "
           L"xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" "
           L"xmlns:xsd=\"http://www.w3.org/2001/XMLSchema\" version=\"1\">" +
           body + L"</psf:PrintTicket>";
}

ComPtr<IXMLDOMDocument2> LoadDocument(const std::wstring& markup)
{
    ComPtr<IXMLDOMDocument2> pDocument;
    Check(CoCreateInstance(CLSID_DOMDocument60, nullptr, CLSCTX_INPROC_SERVER, __uuidof(IXMLDOMDocument2),
                           reinterpret_cast<void**>(pDocument.ReleaseAndGetAddressOf())),
          "CoCreateInstance");
    VARIANT_BOOL loaded = VARIANT_FALSE;
    Check(pDocument->loadXML(ATL::CComBSTR(markup.c_str()), &loaded), "loadXML");
    if (loaded != VARIANT_TRUE)
    {
        throw std::runtime_error("the test ticket does not parse");
    }
    return pDocument;
}

std::wstring Xml(IXMLDOMDocument2* pDocument)
{
    ATL::CComBSTR xml;
    Check(pDocument->get_xml(&xml), "get_xml");
    return xml.c_str();
}

std::vector<std::wstring> Select(IXMLDOMDocument2* pDocument, const std::wstring& query)
{
    VARIANT namespaces{};
    VariantInit(&namespaces);
    namespaces.vt = VT_BSTR;
    namespaces.bstrVal = SysAllocString(
        L"xmlns:psf='http://schemas.microsoft.com/windows/2003/08/printing/printschemaframework' "
        L"xmlns:psk='http://schemas.microsoft.com/windows/2003/08/printing/printschemakeywords' "
        L"xmlns:xsi='http://www.w3.org/2001/XMLSchema-instance'");
    const HRESULT bound = pDocument->setProperty(ATL::CComBSTR(L"SelectionNamespaces"), namespaces);
    VariantClear(&namespaces);
    Check(bound, "SelectionNamespaces");
    ComPtr<IXMLDOMNodeList> pNodes;
    Check(pDocument->selectNodes(ATL::CComBSTR(query.c_str()), &pNodes), "selectNodes");
    std::vector<std::wstring> texts;
    long count = 0;
    Check(pNodes->get_length(&count), "get_length");
    for (long index = 0; index < count; ++index)
    {
        ComPtr<IXMLDOMNode> pNode;
        Check(pNodes->get_item(index, &pNode), "get_item");
        texts.push_back(NameOrText(pNode.Get()));
    }
    return texts;
}

std::vector<std::wstring> RootChildren(IXMLDOMDocument2* pDocument)
{
    ComPtr<IXMLDOMElement> pRoot;
    Check(pDocument->get_documentElement(&pRoot), "documentElement");
    ComPtr<IXMLDOMNodeList> pChildren;
    Check(pRoot->get_childNodes(&pChildren), "childNodes");
    std::vector<std::wstring> children;
    long count = 0;
    Check(pChildren->get_length(&count), "get_length");
    for (long index = 0; index < count; ++index)
    {
        ComPtr<IXMLDOMNode> pChild;
        Check(pChildren->get_item(index, &pChild), "get_item");
        ATL::CComBSTR localName;
        Check(pChild->get_baseName(&localName), "baseName");
        children.push_back(std::wstring(localName.c_str()) + L" " + NameOrText(pChild.Get()));
    }
    return children;
}

}  // namespace keywords_test
