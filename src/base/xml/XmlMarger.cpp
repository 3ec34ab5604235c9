#include "xml/XmlMarger.h"

#include <vector>

#include <wrl/client.h>

#include "exception/Check.h"

namespace base::xml
{
namespace
{

using Microsoft::WRL::ComPtr;

constexpr wchar_t kDeclarationStart[] = L"xmlns:";
constexpr std::size_t kDeclarationStartLength = 6;

}  // namespace

bool XmlMarger::BstrLess::operator()(const ATL::CComBSTR& a, const ATL::CComBSTR& b) const
{
    return VarBstrCmp(a, b, LOCALE_USER_DEFAULT, 0) == VARCMP_LT;
}

XmlMarger::XmlMarger(IXmlNodeComparator* comparator) : m_pComparator(comparator) {}

void XmlMarger::Merge(IXMLDOMDocument* base, IXMLDOMNode* target)
{
    exception::RequireArgument(base, "pBase is null.");
    exception::RequireArgument(target, "pTarget is null.");
    m_pBase = base;
    MergeNode(base, target);
}

void XmlMarger::MergeNode(IXMLDOMNode* base, IXMLDOMNode* target)
{
    VARIANT_BOOL baseHasChildren = VARIANT_FALSE;
    exception::ThrowIfFailed(base->hasChildNodes(&baseHasChildren));
    VARIANT_BOOL targetHasChildren = VARIANT_FALSE;
    exception::ThrowIfFailed(target->hasChildNodes(&targetHasChildren));
    // A node without children takes nothing, not even attributes: values are never overwritten.
    if (baseHasChildren == VARIANT_FALSE || targetHasChildren == VARIANT_FALSE)
    {
        return;
    }
    ComPtr<IXMLDOMNodeList> baseChildren;
    ComPtr<IXMLDOMNodeList> targetChildren;
    exception::ThrowIfFailed(base->get_childNodes(&baseChildren));
    exception::ThrowIfFailed(target->get_childNodes(&targetChildren));
    long baseCount = 0;
    long targetCount = 0;
    exception::ThrowIfFailed(baseChildren->get_length(&baseCount));
    exception::ThrowIfFailed(targetChildren->get_length(&targetCount));

    std::vector<ComPtr<IXMLDOMNode>> missing;
    for (long t = 0; t < targetCount; ++t)
    {
        ComPtr<IXMLDOMNode> targetChild;
        exception::ThrowIfFailed(targetChildren->get_item(t, &targetChild));
        bool matched = false;
        for (long b = 0; b < baseCount; ++b)
        {
            ComPtr<IXMLDOMNode> baseChild;
            exception::ThrowIfFailed(baseChildren->get_item(b, &baseChild));
            if (!baseChild || !targetChild)
            {
                exception::Fail<std::runtime_error>("Unexpected state.");
            }
            if (!m_pComparator->Equals(baseChild.Get(), targetChild.Get()))
            {
                continue;
            }
            // The matched base node declares what the target's content uses, the target's URI winning.
            matched = true;
            Declarations declarations;
            CollectDeclarations(baseChild.Get(), declarations);
            CollectDeclarations(targetChild.Get(), declarations);
            ApplyDeclarations(declarations, baseChild.Get());
            MergeNode(baseChild.Get(), targetChild.Get());
        }
        if (!matched)
        {
            ComPtr<IXMLDOMNode> clone;
            exception::ThrowIfFailed(targetChild->cloneNode(VARIANT_TRUE, &clone));
            missing.push_back(clone);
        }
    }
    for (const ComPtr<IXMLDOMNode>& clone : missing)
    {
        exception::ThrowIfFailed(base->appendChild(clone.Get(), nullptr));
    }
}

void XmlMarger::CollectDeclarations(IXMLDOMNode* node, Declarations& declarations)
{
    ComPtr<IXMLDOMNamedNodeMap> attributes;
    if (FAILED(node->get_attributes(&attributes)) || !attributes)
    {
        return;
    }
    for (;;)
    {
        ComPtr<IXMLDOMNode> attribute;
        if (attributes->nextNode(&attribute) != S_OK || !attribute)
        {
            return;
        }
        ATL::CComBSTR name;
        ATL::CComBSTR text;
        exception::ThrowIfFailed(attribute->get_nodeName(&name));
        exception::ThrowIfFailed(attribute->get_text(&text));
        // Prefix declarations only; the default namespace stays the node's own.
        if (name.Length() >= kDeclarationStartLength &&
            std::wcsncmp(name.c_str(), kDeclarationStart, kDeclarationStartLength) == 0)
        {
            declarations[name] = text;
        }
    }
}

void XmlMarger::ApplyDeclarations(const Declarations& declarations, IXMLDOMNode* node)
{
    if (declarations.empty())
    {
        return;
    }
    ComPtr<IXMLDOMNamedNodeMap> attributes;
    exception::ThrowIfFailed(node->get_attributes(&attributes));
    if (!attributes)
    {
        return;
    }
    for (const auto& [name, text] : declarations)
    {
        ComPtr<IXMLDOMAttribute> declaration;
        exception::ThrowIfFailed(m_pBase->createAttribute(name, &declaration));
        ATL::CComVariant value;
        value.vt = VT_BSTR;
        value.bstrVal = SysAllocStringLen(text, text.Length());
        exception::ThrowIfFailed(declaration->put_value(value));
        ComPtr<IXMLDOMNode> set;
        attributes->setNamedItem(declaration.Get(), &set);
    }
}

}  // namespace base::xml
