#include "xps/printschema/PrintTicketStructureComparator.h"

#include <atlbase.h>
#include <wrl/client.h>

#include "exception/Check.h"

namespace base::xps::printschema
{
namespace
{

// Marks that follow the tag in a key. A tag is an XML name, so it never holds the separator.
constexpr wchar_t kSeparator = L'\n';
constexpr wchar_t kWithoutAttributes = L'-';
constexpr wchar_t kWithoutName = L'0';
constexpr wchar_t kNamed = L'1';

std::wstring Text(const ATL::CComBSTR& text)
{
    return std::wstring(text.m_str ? text.m_str : L"", text.Length());
}

}  // namespace

bool PrintTicketStructureComparator::Equals(IXMLDOMNode* a, IXMLDOMNode* b)
{
    std::wstring keyA;
    std::wstring keyB;
    GetKey(a, keyA);
    GetKey(b, keyB);
    return keyA == keyB;
}

bool PrintTicketStructureComparator::GetKey(IXMLDOMNode* node, std::wstring& key)
{
    using Microsoft::WRL::ComPtr;
    ATL::CComBSTR tag;
    exception::ThrowIfFailed(node->get_nodeName(&tag));
    key = Text(tag);
    key += kSeparator;
    // Text and other nodes without attributes match by tag alone.
    ComPtr<IXMLDOMNamedNodeMap> attributes;
    exception::ThrowIfFailed(node->get_attributes(&attributes));
    if (!attributes)
    {
        key += kWithoutAttributes;
        return true;
    }
    // Print Schema elements say which thing they are by their "name".
    ComPtr<IXMLDOMNode> keyword;
    exception::ThrowIfFailed(attributes->getNamedItem(ATL::CComBSTR(L"name"), &keyword));
    if (!keyword)
    {
        key += kWithoutName;
        return true;
    }
    ATL::CComBSTR text;
    exception::ThrowIfFailed(keyword->get_text(&text));
    key += kNamed;
    key += Text(text);
    return true;
}

}  // namespace base::xps::printschema
