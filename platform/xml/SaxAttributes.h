// The attributes of the element being started, in document order, as the SAX reader hands them to startElement.
// One object serves a whole parse: it is refilled for every element, reusing its texts' storage, so that a page
// of many elements costs no allocation per attribute once the texts have grown.
#pragma once

#include <string>
#include <vector>

#include <msxml6.h>

#include "com/LayerObject.h"

namespace tesklayer::xml
{

class SaxAttributes final : public detail::LayerObject<SaxAttributes, ISAXAttributes>
{
public:
    struct Entry
    {
        std::wstring uri;
        std::wstring localName;
        std::wstring qualifiedName;
        std::wstring value;
    };

    // Empties the list for the next element.
    void Clear() { m_count = 0; }
    // A new entry at the end of the list, to be filled by the caller.
    Entry& Add();
    // True when two entries have the same URI and local name, which namespaces forbid.
    bool HasRepeatedName() const;

    HRESULT STDMETHODCALLTYPE getLength(int* pnLength) override;
    HRESULT STDMETHODCALLTYPE getURI(int nIndex, const wchar_t** ppwchUri, int* pcchUri) override;
    HRESULT STDMETHODCALLTYPE getLocalName(int nIndex, const wchar_t** ppwchLocalName, int* pcchLocalName) override;
    HRESULT STDMETHODCALLTYPE getQName(int nIndex, const wchar_t** ppwchQName, int* pcchQName) override;
    HRESULT STDMETHODCALLTYPE getName(int nIndex, const wchar_t** ppwchUri, int* pcchUri,
                                      const wchar_t** ppwchLocalName, int* pcchLocalName, const wchar_t** ppwchQName,
                                      int* pcchQName) override;
    HRESULT STDMETHODCALLTYPE getIndexFromName(const wchar_t* pwchUri, int cchUri, const wchar_t* pwchLocalName,
                                               int cchLocalName, int* pnIndex) override;
    HRESULT STDMETHODCALLTYPE getIndexFromQName(const wchar_t* pwchQName, int cchQName, int* pnIndex) override;
    HRESULT STDMETHODCALLTYPE getValue(int nIndex, const wchar_t** ppwchValue, int* pcchValue) override;
    HRESULT STDMETHODCALLTYPE getValueFromName(const wchar_t* pwchUri, int cchUri, const wchar_t* pwchLocalName,
                                               int cchLocalName, const wchar_t** ppwchValue, int* pcchValue) override;
    HRESULT STDMETHODCALLTYPE getValueFromQName(const wchar_t* pwchQName, int cchQName, const wchar_t** ppwchValue,
                                                int* pcchValue) override;

private:
    // Null for an index outside the list.
    const Entry* At(int index) const;
    // -1 when no entry matches; also for a negative length.
    int FindByName(const wchar_t* uri, int uriLength, const wchar_t* localName, int localLength) const;
    int FindByQualifiedName(const wchar_t* qualifiedName, int length) const;

    // Entries beyond m_count keep their storage for the next element.
    std::vector<Entry> m_entries;
    std::size_t m_count = 0;
};

}  // namespace tesklayer::xml
