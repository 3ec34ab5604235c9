// XPS parts in memory for the part loop and the ticket manager: a sequence, documents and pages with or without
// tickets, and the provider that hands them out in order.
#pragma once

#include <atomic>
#include <optional>
#include <string>
#include <vector>

#include <filterpipeline.h>
#include <wrl/client.h>

namespace printschema_testing
{

// IUnknown for heap objects of one interface (and the bases it names in Also), deleted with their last Release.
template <class First>
class Counted : public First
{
public:
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** ppv) override
    {
        if (!ppv)
        {
            return E_POINTER;
        }
        *ppv = nullptr;
        if (riid == IID_IUnknown || riid == __uuidof(First) || Also(riid))
        {
            *ppv = static_cast<First*>(this);
        }
        if (!*ppv)
        {
            return E_NOINTERFACE;
        }
        AddRef();
        return S_OK;
    }
    ULONG STDMETHODCALLTYPE AddRef() override { return ++m_references; }
    ULONG STDMETHODCALLTYPE Release() override
    {
        const ULONG left = --m_references;
        if (left == 0)
        {
            delete this;
        }
        return left;
    }

protected:
    virtual ~Counted() = default;
    virtual bool Also(REFIID) const { return false; }

private:
    std::atomic<ULONG> m_references{1};
};

// A read stream over bytes; every stream starts at the beginning.
Microsoft::WRL::ComPtr<IPrintReadStream> MakeReadStream(std::string bytes);
// A factory of such streams, as the pipeline's "PerUserPrintTicket" is.
Microsoft::WRL::ComPtr<IPrintReadStreamFactory> MakeStreamFactory(std::string bytes);

// Parts; a ticket of nullopt means the part has none (GetPrintTicket gives ERROR_NOT_FOUND).
Microsoft::WRL::ComPtr<IUnknown> MakeXpsDocument();
Microsoft::WRL::ComPtr<IUnknown> MakeSequence(std::optional<std::string> ticket);
Microsoft::WRL::ComPtr<IUnknown> MakeDocument(std::optional<std::string> ticket);
Microsoft::WRL::ComPtr<IUnknown> MakePage(std::optional<std::string> ticket, std::wstring uri = L"/p.fpage");

Microsoft::WRL::ComPtr<IXpsDocumentProvider> MakeProvider(std::vector<Microsoft::WRL::ComPtr<IUnknown>> parts);

}  // namespace printschema_testing
