#include "render/RasterizationService.h"

#include <cmath>
#include <new>
#include <source_location>
#include <string>

#include "com/ComObject.h"
#include "render/PageDrawing.h"
#include "render/PagePackage.h"

namespace host::render
{
namespace
{

using Microsoft::WRL::ComPtr;

HRESULT HresultOf(DrawingFault fault)
{
    switch (fault)
    {
        case DrawingFault::Markup:
            return XPS_E_INVALID_MARKUP;
        case DrawingFault::MissingPart:
            return XPS_E_MISSING_PART_REFERENCE;
        case DrawingFault::BadFont:
        case DrawingFault::BadColorProfile:
            return HRESULT_FROM_WIN32(ERROR_INVALID_DATA);
        case DrawingFault::BadImage:
            return WINCODEC_ERR_BADIMAGE;
        case DrawingFault::NoMemory:
            return E_OUTOFMEMORY;
        case DrawingFault::Drawing:
            break;
    }
    return E_FAIL;
}

// The service answers in HRESULTs; why a page could not be drawn goes to the debugger output, as a located line.
HRESULT Report(HRESULT hr, const std::string& cause, std::source_location where = std::source_location::current())
{
    try
    {
        const std::string line = std::string(where.file_name()) + "(" + std::to_string(where.line()) +
                                 ") : the page cannot be drawn: " + cause + "\n";
        OutputDebugStringA(line.c_str());
    }
    catch (...)
    {
        // Without memory for the report, the HRESULT still tells what happened.
    }
    return hr;
}

// Runs a method body; whatever it throws becomes the HRESULT of the method.
template <class Body>
HRESULT Answer(Body&& body) noexcept
{
    try
    {
        return body();
    }
    catch (const DrawingError& error)
    {
        return Report(HresultOf(error.Fault()), error.what());
    }
    catch (const PagePackageError& error)
    {
        return Report(error.Hresult(), error.what());
    }
    catch (const std::bad_alloc&)
    {
        return E_OUTOFMEMORY;
    }
    catch (...)
    {
        return E_FAIL;
    }
}

class Rasterizer final : public host::ComObject<IXpsRasterizer>
{
public:
    Rasterizer(std::unique_ptr<PageDrawing> drawing, ComPtr<IWICImagingFactory> imaging)
        : m_drawing(std::move(drawing)), m_imaging(std::move(imaging))
    {
    }

    HRESULT STDMETHODCALLTYPE RasterizeRect(INT x, INT y, INT width, INT height,
                                            IXpsRasterizerNotificationCallback* notificationCallback,
                                            IWICBitmap** bitmap) override
    {
        if (!bitmap)
        {
            return E_POINTER;
        }
        *bitmap = nullptr;
        if (width <= 0 || height <= 0)
        {
            return E_INVALIDARG;
        }
        return Answer(
            [&]
            {
                ComPtr<IWICBitmap> band;
                HRESULT hr = BandBitmap(UINT(width), UINT(height), band);
                ComPtr<IWICBitmapLock> lock;
                if (SUCCEEDED(hr))
                {
                    hr = band->Lock(nullptr, WICBitmapLockWrite, &lock);
                }
                UINT stride = 0;
                UINT size = 0;
                BYTE* pixels = nullptr;
                if (SUCCEEDED(hr))
                {
                    hr = lock->GetStride(&stride);
                }
                if (SUCCEEDED(hr))
                {
                    hr = lock->GetDataPointer(&size, &pixels);
                }
                if (FAILED(hr))
                {
                    return hr;
                }
                HRESULT stopped = S_OK;
                const bool drawn = m_drawing->Draw({x, y, width, height}, pixels, stride,
                                                   [&]
                                                   {
                                                       if (!notificationCallback)
                                                       {
                                                           return true;
                                                       }
                                                       stopped = notificationCallback->Continue();
                                                       return SUCCEEDED(stopped);
                                                   });
                lock = nullptr;
                if (!drawn)
                {
                    return stopped;
                }
                *bitmap = band.Detach();
                return S_OK;
            });
    }

    HRESULT STDMETHODCALLTYPE SetMinimalLineWidth(INT width) override
    {
        if (width < 0)
        {
            return E_INVALIDARG;
        }
        m_drawing->SetMinimalLineWidth(float(width));
        return S_OK;
    }

private:
    // A page comes in many bands of one size. The last band's bitmap is drawn into again once its taker has let it
    // go, which spares a fresh allocation, and its first touch of every page of memory, for every band.
    HRESULT BandBitmap(UINT width, UINT height, ComPtr<IWICBitmap>& band)
    {
        if (m_lastBand && m_lastWidth == width && m_lastHeight == height && !IsHeldElsewhere(m_lastBand.Get()))
        {
            band = m_lastBand;
            return S_OK;
        }
        m_lastBand.Reset();
        const HRESULT hr =
            m_imaging->CreateBitmap(width, height, GUID_WICPixelFormat32bppBGRA, WICBitmapCacheOnLoad, &band);
        if (SUCCEEDED(hr))
        {
            m_lastBand = band;
            m_lastWidth = width;
            m_lastHeight = height;
        }
        return hr;
    }

    // True when a reference other than the rasterizer's own is still out.
    static bool IsHeldElsewhere(IWICBitmap* bitmap)
    {
        bitmap->AddRef();
        return bitmap->Release() > 1;
    }

    std::unique_ptr<PageDrawing> m_drawing;
    ComPtr<IWICImagingFactory> m_imaging;
    ComPtr<IWICBitmap> m_lastBand;
    UINT m_lastWidth = 0;
    UINT m_lastHeight = 0;
};

class RasterizationFactory final : public host::ComObject<IXpsRasterizationFactory>
{
public:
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
        const auto knownMode = [](XPSRAS_RENDERING_MODE mode)
        { return mode == XPSRAS_RENDERING_MODE_ANTIALIASED || mode == XPSRAS_RENDERING_MODE_ALIASED; };
        if (!xpsPage || !std::isfinite(DPI) || DPI <= 0 || !knownMode(nonTextRenderingMode) ||
            !knownMode(textRenderingMode))
        {
            return E_INVALIDARG;
        }
        return Answer(
            [&]
            {
                ComPtr<IWICImagingFactory> imaging;
                HRESULT hr =
                    CoCreateInstance(CLSID_WICImagingFactory, nullptr, CLSCTX_INPROC_SERVER, IID_PPV_ARGS(&imaging));
                XPS_RECT bleedBox{};
                if (SUCCEEDED(hr))
                {
                    hr = xpsPage->GetBleedBox(&bleedBox);
                }
                if (FAILED(hr))
                {
                    return hr;
                }
                DrawingOptions options;
                options.dpi = DPI;
                options.antialiasText = textRenderingMode == XPSRAS_RENDERING_MODE_ANTIALIASED;
                options.antialiasGraphics = nonTextRenderingMode == XPSRAS_RENDERING_MODE_ANTIALIASED;
                // The bleed box is as far as a page's content reaches.
                options.hasClipBox = true;
                options.clipBox = {bleedBox.x, bleedBox.y, bleedBox.width, bleedBox.height};
                std::unique_ptr<PageDrawing> drawing = PageDrawing::FromParts(CollectPageParts(xpsPage), options);
                ComPtr<IXpsRasterizer> rasterizer = MakeObject<Rasterizer>(std::move(drawing), std::move(imaging));
                *ppIXPSRasterizer = rasterizer.Detach();
                return S_OK;
            });
    }
};

}  // namespace

ComPtr<IXpsRasterizationFactory> CreateRasterizationFactory()
{
    ComPtr<IXpsRasterizationFactory> factory;
    factory.Attach(new (std::nothrow) RasterizationFactory());
    return factory;
}

}  // namespace host::render
