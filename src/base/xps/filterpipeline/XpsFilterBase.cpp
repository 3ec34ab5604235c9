#include "xps/filterpipeline/XpsFilterBase.h"

#include <atlbase.h>

#include "exception/ComBoundary.h"
#include "utility/SafeCoInit.h"
#include "xps/printschema/PrintSchemaHandler.h"

namespace base::xps::filterpipeline
{
namespace
{

template <class T>
void Hold(Microsoft::WRL::ComPtr<T>& held, T* offered)
{
    if (held.Get() != offered)
    {
        held = offered;
    }
}

}  // namespace

XpsFilterBase::~XpsFilterBase() = default;

HRESULT STDMETHODCALLTYPE XpsFilterBase::InitializeFilter(IInterFilterCommunicator* pINegotiation,
                                                          IPrintPipelinePropertyBag* pIPropertyBag,
                                                          IPrintPipelineManagerControl* pIPipelineControl)
{
    if (!pINegotiation || !pIPropertyBag || !pIPipelineControl)
    {
        return E_FAIL;
    }
    Hold(m_pCommunicator, pINegotiation);
    Hold(m_pPropertyBag, pIPropertyBag);
    Hold(m_pManagerControl, pIPipelineControl);
    // Building the driver information reads the spooler and the INI file; its failures cross this boundary as
    // HRESULTs, mapped as StartOperation maps them.
    try
    {
        xps::printschema::PrintSchemaHandler::SetPrivateNamespace(GetDriverInfo().GetNamespacePrefix());
    }
    catch (...)
    {
        return exception::HresultFromCurrentException();
    }
    return S_OK;
}

HRESULT STDMETHODCALLTYPE XpsFilterBase::StartOperation()
{
    if (!m_pCommunicator || !m_pPropertyBag || !m_pManagerControl)
    {
        return E_FAIL;
    }
    HRESULT hr = S_OK;
    try
    {
        utility::SafeCoInit apartment(COINIT_MULTITHREADED);
        try
        {
            Run();
        }
        catch (...)
        {
            hr = exception::HresultFromCurrentException();
        }
        Finish();
        if (FAILED(hr))
        {
            RequestShutdown(hr);
        }
    }
    catch (...)
    {
        hr = exception::HresultFromCurrentException();
    }
    return hr;
}

HRESULT STDMETHODCALLTYPE XpsFilterBase::ShutdownOperation()
{
    bool failed = false;
    try
    {
        Cleanup();
    }
    catch (...)
    {
        failed = true;
    }
    if (m_pManagerControl)
    {
        try
        {
            exception::ThrowIfFailed(m_pManagerControl->FilterFinished());
        }
        catch (...)
        {
            failed = true;
        }
    }
    return failed ? E_FAIL : S_OK;
}

const utility::DriverInfo& XpsFilterBase::GetDriverInfo()
{
    if (!m_pPropertyBag)
    {
        exception::Fail<std::logic_error>("invalid function call sequence.");
    }
    if (!m_pDriverInfo)
    {
        ATL::CComVariant handle;
        exception::ThrowIfFailed(m_pPropertyBag->GetProperty(L"PrinterHandle", &handle));
        // The printer handle travels as the variant's pointer-sized value, whatever its type says.
        m_pDriverInfo = std::make_shared<utility::DriverInfo>(static_cast<HANDLE>(handle.byref));
    }
    return *m_pDriverInfo;
}

void XpsFilterBase::RequestShutdown(HRESULT reason)
{
    if (m_pManagerControl)
    {
        exception::ThrowIfFailed(m_pManagerControl->RequestShutdown(reason, nullptr));
    }
}

void XpsFilterBase::RequestReader(void** ppReader)
{
    if (!m_pCommunicator)
    {
        throw std::logic_error("This function must be called after SetUp() call.");
    }
    exception::ThrowIfFailed(m_pCommunicator->RequestReader(ppReader));
}

void XpsFilterBase::RequestWriter(void** ppWriter)
{
    if (!m_pCommunicator)
    {
        throw std::logic_error("This function must be called after SetUp() call.");
    }
    exception::ThrowIfFailed(m_pCommunicator->RequestWriter(ppWriter));
}

}  // namespace base::xps::filterpipeline
