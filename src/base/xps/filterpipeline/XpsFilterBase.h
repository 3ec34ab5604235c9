#pragma once

#include <memory>
#include <stdexcept>

#include <filterpipeline.h>
#include <wrl/client.h>

#include "exception/Check.h"
#include "utility/DriverInfo.h"
#include "utility/UnknownBase.h"

namespace base::xps::filterpipeline
{

// The IPrintPipelineFilter of every filter. It keeps the pipeline's three objects, builds the driver information
// when first asked, and runs the filter's steps: Run then Finish in StartOperation, Cleanup in ShutdownOperation.
// Whatever a step throws becomes an HRESULT here.
class XpsFilterBase : public utility::UnknownBase<IPrintPipelineFilter>
{
public:
    HRESULT STDMETHODCALLTYPE InitializeFilter(IInterFilterCommunicator* pINegotiation,
                                               IPrintPipelinePropertyBag* pIPropertyBag,
                                               IPrintPipelineManagerControl* pIPipelineControl) override;
    HRESULT STDMETHODCALLTYPE ShutdownOperation() override;
    HRESULT STDMETHODCALLTYPE StartOperation() override;

    ~XpsFilterBase() override;

    // Built from the pipeline property "PrinterHandle" on the first call, never rebuilt.
    virtual const utility::DriverInfo& GetDriverInfo();

protected:
    // The whole work of the filter, on the pipeline thread.
    virtual void Run() = 0;
    // After Run, whether it succeeded or not: closes what Run opened.
    virtual void Finish() = 0;
    // From ShutdownOperation, possibly while Run is still running on another thread.
    virtual void Cleanup() = 0;

    void RequestShutdown(HRESULT reason);
    void RequestReader(void** ppReader);
    void RequestWriter(void** ppWriter);

    // The previous filter's output as T. The caller owns the reference it receives. An object that does not
    // answer T is released and the call throws, so the run fails and the pipeline hears why.
    template <class T>
    void GetReader(T** ppStream, std::source_location where = std::source_location::current())
    {
        GetTyped(ppStream, &XpsFilterBase::RequestReader, where);
    }
    template <class T>
    void GetWriter(T** ppStream, std::source_location where = std::source_location::current())
    {
        GetTyped(ppStream, &XpsFilterBase::RequestWriter, where);
    }

    Microsoft::WRL::ComPtr<IInterFilterCommunicator> m_pCommunicator;
    Microsoft::WRL::ComPtr<IPrintPipelinePropertyBag> m_pPropertyBag;
    Microsoft::WRL::ComPtr<IPrintPipelineManagerControl> m_pManagerControl;

private:
    template <class T>
    void GetTyped(T** ppStream, void (XpsFilterBase::*request)(void**), std::source_location where)
    {
        exception::RequireArgument(ppStream, "ppStream is null.", where);
        *ppStream = nullptr;
        Microsoft::WRL::ComPtr<IUnknown> received;
        (this->*request)(reinterpret_cast<void**>(received.ReleaseAndGetAddressOf()));
        if (!received)
        {
            exception::ThrowIfFailed(E_POINTER, where);
        }
        exception::ThrowIfFailed(received->QueryInterface(__uuidof(T), reinterpret_cast<void**>(ppStream)), where);
    }

    std::shared_ptr<utility::DriverInfo> m_pDriverInfo;
};

}  // namespace base::xps::filterpipeline
