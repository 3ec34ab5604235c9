// The Print Ticket API's entry points and its providers. Every entry point turns failures, which the work below
// raises as ApiFailure, into its HRESULT and the caller's error message.
#include <prntvpt.h>

#include <cstdint>
#include <map>
#include <mutex>
#include <new>
#include <string>

#include <tesklayer/Host.h>

#include "Layer.h"
#include "printticket/Capabilities.h"
#include "printticket/PrinterSchema.h"
#include "printticket/SchemaDocument.h"
#include "printticket/StreamBytes.h"
#include "printticket/TicketMerge.h"
#include "printticket/TicketValidation.h"

namespace
{

using tesklayer::printticket::ApiFailure;

constexpr DWORD kSchemaVersion = 1;

// Every printer offers the same capabilities; what a provider knows of its printer is its driver's schema, read
// when it is opened.
struct Provider
{
    // The user the opening thread acted for; empty for the process itself.
    std::wstring owner;
    tesklayer::printticket::PrinterSchema schema;
};

std::mutex g_providerMutex;
std::map<HPTPROVIDER, Provider> g_providers;
// Handles are numbered and never reused, so that a closed provider's handle stays invalid.
std::uintptr_t g_lastProviderNumber = 0;
constexpr std::uintptr_t kHandleStep = 4;

// A copy, so that a provider closed meanwhile on another thread is no concern of the call that found it.
Provider FindProvider(HPTPROVIDER handle)
{
    std::lock_guard lock(g_providerMutex);
    const auto found = g_providers.find(handle);
    if (found == g_providers.end())
    {
        throw ApiFailure(E_HANDLE, "The print ticket provider handle is not open.");
    }
    return found->second;
}

// A provider serves the user who opened it: a thread acting for anybody else is refused.
void RequireOwner(const Provider& provider)
{
    if (tesklayer::ImpersonatedUser() != provider.owner)
    {
        throw ApiFailure(E_ACCESSDENIED, "The print ticket provider was opened for another user.");
    }
}

void Require(bool condition, HRESULT hr, const char* message)
{
    if (!condition)
    {
        throw ApiFailure(hr, message);
    }
}

// A delta comes from outside the driver: a part's own ticket, or one a user lays over the job's.
tesklayer::printticket::Document ParseDeltaTicket(IStream* stream)
{
    using namespace tesklayer::printticket;
    Document delta = ParsePrintTicket(ReadWholeStream(stream, E_DELTA_PRINTTICKET_FORMAT, "The delta print ticket"),
                                      E_DELTA_PRINTTICKET_FORMAT, "The delta print ticket");
    RequireTicketWithinLimit(delta.get(), E_DELTA_PRINTTICKET_FORMAT, "The delta print ticket");
    return delta;
}

void SetMessage(BSTR* message, const std::string& text)
{
    if (message)
    {
        const std::wstring wide = tesklayer::detail::FromUtf8(text);
        *message = SysAllocStringLen(wide.data(), static_cast<UINT>(wide.size()));
    }
}

// Runs an entry point's work: its ApiFailure becomes the HRESULT and the message; on success the message is null.
template <class Work>
HRESULT Guarded(BSTR* message, Work&& work)
{
    if (message)
    {
        *message = nullptr;
    }
    try
    {
        return work();
    }
    catch (const ApiFailure& failure)
    {
        SetMessage(message, failure.what());
        return failure.Result();
    }
    catch (const std::bad_alloc&)
    {
        return E_OUTOFMEMORY;
    }
    catch (...)
    {
        SetMessage(message, "The print ticket provider failed unexpectedly.");
        return E_UNEXPECTED;
    }
}

HRESULT OpenProvider(LPCWSTR printerName, HPTPROVIDER* provider)
{
    Require(provider != nullptr, E_POINTER, "phProvider is null.");
    *provider = nullptr;
    Require(printerName && *printerName, E_INVALIDARG, "The printer name is empty.");
    Provider entry{tesklayer::ImpersonatedUser(), tesklayer::printticket::SchemaOfPrinter(printerName)};
    std::lock_guard lock(g_providerMutex);
    HPTPROVIDER handle = reinterpret_cast<HPTPROVIDER>(++g_lastProviderNumber * kHandleStep);
    g_providers.emplace(handle, std::move(entry));
    *provider = handle;
    return S_OK;
}

}  // namespace

extern "C"
{
    HRESULT WINAPI PTOpenProvider(LPCWSTR pszPrinterName, DWORD dwVersion, HPTPROVIDER* phProvider)
    {
        return Guarded(nullptr,
                       [&]
                       {
                           Require(dwVersion == kSchemaVersion, E_INVALIDARG, "Only version 1 is spoken.");
                           return OpenProvider(pszPrinterName, phProvider);
                       });
    }

    HRESULT WINAPI PTOpenProviderEx(LPCWSTR pszPrinterName, DWORD dwMaxVersion, DWORD dwPrefVersion,
                                    HPTPROVIDER* phProvider, DWORD* pUsedVersion)
    {
        return Guarded(nullptr,
                       [&]
                       {
                           Require(pUsedVersion != nullptr, E_POINTER, "pUsedVersion is null.");
                           Require(dwMaxVersion >= kSchemaVersion && dwPrefVersion <= dwMaxVersion, E_INVALIDARG,
                                   "The versions asked for do not include version 1.");
                           const HRESULT hr = OpenProvider(pszPrinterName, phProvider);
                           *pUsedVersion = kSchemaVersion;
                           return hr;
                       });
    }

    HRESULT WINAPI PTCloseProvider(HPTPROVIDER hProvider)
    {
        return Guarded(nullptr,
                       [&]
                       {
                           // The process may close what it holds, whoever it opened it for.
                           const auto provider = FindProvider(hProvider);
                           if (!tesklayer::ImpersonatedUser().empty())
                           {
                               RequireOwner(provider);
                           }
                           std::lock_guard lock(g_providerMutex);
                           g_providers.erase(hProvider);
                           return S_OK;
                       });
    }

    HRESULT WINAPI PTMergeAndValidatePrintTicket(HPTPROVIDER hProvider, IStream* pBaseTicket, IStream* pDeltaTicket,
                                                 EPrintTicketScope scope, IStream* pResultTicket,
                                                 BSTR* pbstrErrorMessage)
    {
        using namespace tesklayer::printticket;
        return Guarded(pbstrErrorMessage,
                       [&]
                       {
                           const Provider provider = FindProvider(hProvider);
                           RequireOwner(provider);
                           Require(pBaseTicket && pResultTicket, E_POINTER, "A ticket stream is null.");
                           Require(scope == kPTPageScope || scope == kPTDocumentScope || scope == kPTJobScope,
                                   E_INVALIDARG, "The scope is none of page, document and job.");
                           const Document base = ParsePrintTicket(
                               ReadWholeStream(pBaseTicket, E_PRINTTICKET_FORMAT, "The base print ticket"),
                               E_PRINTTICKET_FORMAT, "The base print ticket");
                           // Without a delta the base, checked, is the result.
                           Document merged;
                           if (!pDeltaTicket)
                           {
                               merged.reset(xmlCopyDoc(base.get(), 1));
                               if (!merged)
                               {
                                   throw std::bad_alloc();
                               }
                           }
                           else
                           {
                               const Document delta = ParseDeltaTicket(pDeltaTicket);
                               merged = MergeTickets(base.get(), delta.get(), scope);
                           }
                           bool changed = false;
                           const Document result = ValidateTicket(std::move(merged), provider.schema, changed);
                           WriteWholeStream(pResultTicket, Serialize(result.get()), "The result print ticket");
                           return changed ? S_PT_CONFLICT_RESOLVED : S_PT_NO_CONFLICT;
                       });
    }

    HRESULT WINAPI PTGetPrintCapabilities(HPTPROVIDER hProvider, IStream* pPrintTicket, IStream* pCapabilities,
                                          BSTR* pbstrErrorMessage)
    {
        using namespace tesklayer::printticket;
        return Guarded(pbstrErrorMessage,
                       [&]
                       {
                           RequireOwner(FindProvider(hProvider));
                           Require(pPrintTicket && pCapabilities, E_POINTER, "A stream is null.");
                           const Document ticket =
                               ParsePrintTicket(ReadWholeStream(pPrintTicket, E_PRINTTICKET_FORMAT, "The print ticket"),
                                                E_PRINTTICKET_FORMAT, "The print ticket");
                           const Document capabilities = CapabilitiesOf(ticket.get());
                           WriteWholeStream(pCapabilities, Serialize(capabilities.get()), "The print capabilities");
                           return S_OK;
                       });
    }

    HRESULT WINAPI PTReleaseMemory(void* pBuffer)
    {
        return pBuffer ? E_INVALIDARG : S_OK;
    }

}  // extern "C"
