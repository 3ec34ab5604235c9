/*
 * Wraps a rasterization factory, and each rasterizer it creates, in objects that ask CheckCall
 * first and return its HRESULT when that is a failure, so the wrapped object is then not called at
 * all. The public function wraps the factory, and that wrapper in turn wraps each rasterizer on
 * its way out, so a caller starting from the returned factory receives checked rasterizers.
 * Arguments and results otherwise pass through unchanged.
 */
#include "pipeline/CheckedRasterization.h"

#include "com/CallHook.h"
#include "com/ComObject.h"

namespace host
{
namespace
{

using Microsoft::WRL::ComPtr;

class CheckedRasterizer final : public ComObject<IXpsRasterizer>
{
public:
    explicit CheckedRasterizer(ComPtr<IXpsRasterizer> rasterizer) : m_rasterizer(std::move(rasterizer)) {}

    HRESULT STDMETHODCALLTYPE RasterizeRect(INT x, INT y, INT width, INT height,
                                            IXpsRasterizerNotificationCallback* notificationCallback,
                                            IWICBitmap** bitmap) override
    {
        // Cleared before the check, so an injected failure leaves the caller a null bitmap rather
        // than an uninitialised pointer. A null `bitmap` is not rejected here but passed on.
        if (bitmap)
        {
            *bitmap = nullptr;
        }
        if (const HRESULT injected = CheckCall("Rasterizer.RasterizeRect"); FAILED(injected))
        {
            return injected;
        }
        return m_rasterizer->RasterizeRect(x, y, width, height, notificationCallback, bitmap);
    }
    HRESULT STDMETHODCALLTYPE SetMinimalLineWidth(INT width) override
    {
        if (const HRESULT injected = CheckCall("Rasterizer.SetMinimalLineWidth"); FAILED(injected))
        {
            return injected;
        }
        return m_rasterizer->SetMinimalLineWidth(width);
    }

private:
    ComPtr<IXpsRasterizer> m_rasterizer;
};

class CheckedFactory final : public ComObject<IXpsRasterizationFactory>
{
public:
    explicit CheckedFactory(ComPtr<IXpsRasterizationFactory> service) : m_service(std::move(service)) {}

    HRESULT STDMETHODCALLTYPE CreateRasterizer(IXpsOMPage* xpsPage, FLOAT DPI,
                                               XPSRAS_RENDERING_MODE nonTextRenderingMode,
                                               XPSRAS_RENDERING_MODE textRenderingMode,
                                               IXpsRasterizer** ppIXPSRasterizer) override
    {
        if (!ppIXPSRasterizer)
        {
            return E_POINTER;
        }
        *ppIXPSRasterizer = nullptr;
        if (const HRESULT injected = CheckCall("Rasterization.CreateRasterizer"); FAILED(injected))
        {
            return injected;
        }
        // Received in a local, so that the caller never gets the unwrapped rasterizer, and on
        // failure its pointer keeps the null set above. On success Detach hands the wrapper's
        // reference to the caller.
        ComPtr<IXpsRasterizer> rasterizer;
        const HRESULT hr =
            m_service->CreateRasterizer(xpsPage, DPI, nonTextRenderingMode, textRenderingMode, &rasterizer);
        if (FAILED(hr))
        {
            return hr;
        }
        *ppIXPSRasterizer = MakeObject<CheckedRasterizer>(std::move(rasterizer)).Detach();
        return S_OK;
    }

private:
    ComPtr<IXpsRasterizationFactory> m_service;
};

}  // namespace

ComPtr<IXpsRasterizationFactory> CheckedRasterization(ComPtr<IXpsRasterizationFactory> service)
{
    // A wrapper around null would only crash at the first CreateRasterizer; passing the null on
    // lets the job notice it before publishing the property.
    if (!service)
    {
        return nullptr;
    }
    return MakeObject<CheckedFactory>(std::move(service));
}

}  // namespace host
