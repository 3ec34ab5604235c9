/*
 * Keeps one element's attributes in a vector whose first m_count entries are live, and answers
 * lookups by index or by name from them. A refill is Clear followed by one Add per attribute, and
 * the entries past m_count are stale leftovers kept for their storage. Value lookups by name first
 * turn the name into an index, with -1 for a miss, and then take the same path as lookups by
 * index. The getters lend pointers into the entries' own strings, so a caller must copy what it
 * needs before the next refill.
 */
#include "xml/SaxAttributes.h"

#include <string_view>

#include "xml/SaxText.h"

namespace tesklayer::xml
{
namespace
{

// A text given as pointer and length; null with length 0 is the empty text, a negative length none.
bool ViewOf(const wchar_t* text, int length, std::wstring_view& view)
{
    if (length < 0 || (!text && length > 0))
    {
        return false;
    }
    view = length == 0 ? std::wstring_view{} : std::wstring_view(text, static_cast<std::size_t>(length));
    return true;
}

// Lends the string's own buffer without copying it. Both outputs are required, and neither is
// written when one is null.
HRESULT HandOut(const std::wstring& text, const wchar_t** out, int* length)
{
    if (!out || !length)
    {
        return E_POINTER;
    }
    *out = text.c_str();
    *length = WideLength(text);
    return S_OK;
}

}  // namespace

// A reused entry still holds the texts of an earlier element, so the caller must assign all four.
// After an element with three attributes, Clear and two Adds reuse entries 0 and 1 while the
// vector stays at three. The reference lasts only until the next Add, which may move the entries.
SaxAttributes::Entry& SaxAttributes::Add()
{
    if (m_count == m_entries.size())
    {
        m_entries.emplace_back();
    }
    return m_entries[m_count++];
}

bool SaxAttributes::HasRepeatedName() const
{
    // Start tags hold a few attributes: pairwise is cheapest.
    for (std::size_t i = 0; i < m_count; ++i)
    {
        for (std::size_t j = i + 1; j < m_count; ++j)
        {
            // Qualified names are not compared: a:x and b:x repeat each other when both prefixes
            // are bound to one URI.
            if (m_entries[i].localName == m_entries[j].localName && m_entries[i].uri == m_entries[j].uri)
            {
                return true;
            }
        }
    }
    return false;
}

const SaxAttributes::Entry* SaxAttributes::At(int index) const
{
    // The bound is m_count, not the vector's size: with two live entries out of three stored,
    // index 2 gives null instead of an old attribute.
    if (index < 0 || static_cast<std::size_t>(index) >= m_count)
    {
        return nullptr;
    }
    return &m_entries[static_cast<std::size_t>(index)];
}

// Both parts must match exactly, case included. An empty URI finds only attributes whose stored
// URI is empty.
int SaxAttributes::FindByName(const wchar_t* uri, int uriLength, const wchar_t* localName, int localLength) const
{
    std::wstring_view uriView;
    std::wstring_view localView;
    if (!ViewOf(uri, uriLength, uriView) || !ViewOf(localName, localLength, localView))
    {
        return -1;
    }
    for (std::size_t i = 0; i < m_count; ++i)
    {
        if (m_entries[i].uri == uriView && m_entries[i].localName == localView)
        {
            return static_cast<int>(i);
        }
    }
    return -1;
}

int SaxAttributes::FindByQualifiedName(const wchar_t* qualifiedName, int length) const
{
    std::wstring_view view;
    if (!ViewOf(qualifiedName, length, view))
    {
        return -1;
    }
    for (std::size_t i = 0; i < m_count; ++i)
    {
        if (m_entries[i].qualifiedName == view)
        {
            return static_cast<int>(i);
        }
    }
    return -1;
}

HRESULT SaxAttributes::getLength(int* pnLength)
{
    if (!pnLength)
    {
        return E_POINTER;
    }
    *pnLength = static_cast<int>(m_count);
    return S_OK;
}

HRESULT SaxAttributes::getURI(int nIndex, const wchar_t** ppwchUri, int* pcchUri)
{
    const Entry* entry = At(nIndex);
    // The index is checked first, so a bad index gives E_INVALIDARG even when the output pointers
    // are null.
    return entry ? HandOut(entry->uri, ppwchUri, pcchUri) : E_INVALIDARG;
}

HRESULT SaxAttributes::getLocalName(int nIndex, const wchar_t** ppwchLocalName, int* pcchLocalName)
{
    const Entry* entry = At(nIndex);
    return entry ? HandOut(entry->localName, ppwchLocalName, pcchLocalName) : E_INVALIDARG;
}

HRESULT SaxAttributes::getQName(int nIndex, const wchar_t** ppwchQName, int* pcchQName)
{
    const Entry* entry = At(nIndex);
    return entry ? HandOut(entry->qualifiedName, ppwchQName, pcchQName) : E_INVALIDARG;
}

HRESULT SaxAttributes::getName(int nIndex, const wchar_t** ppwchUri, int* pcchUri, const wchar_t** ppwchLocalName,
                               int* pcchLocalName, const wchar_t** ppwchQName, int* pcchQName)
{
    const Entry* entry = At(nIndex);
    if (!entry)
    {
        return E_INVALIDARG;
    }
    // All six outputs are checked before the first is written, so a failure leaves none of them
    // half filled, and the HandOut results below need no check.
    if (!ppwchUri || !pcchUri || !ppwchLocalName || !pcchLocalName || !ppwchQName || !pcchQName)
    {
        return E_POINTER;
    }
    HandOut(entry->uri, ppwchUri, pcchUri);
    HandOut(entry->localName, ppwchLocalName, pcchLocalName);
    HandOut(entry->qualifiedName, ppwchQName, pcchQName);
    return S_OK;
}

HRESULT SaxAttributes::getIndexFromName(const wchar_t* pwchUri, int cchUri, const wchar_t* pwchLocalName,
                                        int cchLocalName, int* pnIndex)
{
    if (!pnIndex)
    {
        return E_POINTER;
    }
    *pnIndex = FindByName(pwchUri, cchUri, pwchLocalName, cchLocalName);
    // On a miss the caller's index has already been set to -1.
    return *pnIndex < 0 ? E_INVALIDARG : S_OK;
}

HRESULT SaxAttributes::getIndexFromQName(const wchar_t* pwchQName, int cchQName, int* pnIndex)
{
    if (!pnIndex)
    {
        return E_POINTER;
    }
    *pnIndex = FindByQualifiedName(pwchQName, cchQName);
    return *pnIndex < 0 ? E_INVALIDARG : S_OK;
}

HRESULT SaxAttributes::getValue(int nIndex, const wchar_t** ppwchValue, int* pcchValue)
{
    const Entry* entry = At(nIndex);
    return entry ? HandOut(entry->value, ppwchValue, pcchValue) : E_INVALIDARG;
}

HRESULT SaxAttributes::getValueFromName(const wchar_t* pwchUri, int cchUri, const wchar_t* pwchLocalName,
                                        int cchLocalName, const wchar_t** ppwchValue, int* pcchValue)
{
    // A miss passes -1 on, which At rejects, so an unknown name ends as E_INVALIDARG.
    return getValue(FindByName(pwchUri, cchUri, pwchLocalName, cchLocalName), ppwchValue, pcchValue);
}

HRESULT SaxAttributes::getValueFromQName(const wchar_t* pwchQName, int cchQName, const wchar_t** ppwchValue,
                                         int* pcchValue)
{
    return getValue(FindByQualifiedName(pwchQName, cchQName), ppwchValue, pcchValue);
}

}  // namespace tesklayer::xml
