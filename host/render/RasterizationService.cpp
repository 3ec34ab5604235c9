#include "render/RasterizationService.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdint>
#include <exception>
#include <mutex>
#include <new>
#include <source_location>
#include <string>
#include <thread>
#include <utility>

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

// Bands are drawn one ahead on a worker thread: while the caller converts and codes band k, the band below it
// is drawn, so that drawing and coding overlap. A request for any other rectangle drops the band drawn ahead.
// The caller's notification callback is only ever called on the caller's thread; the worker stops at the next
// strip once the band ahead is dropped.
class Rasterizer final : public host::ComObject<IXpsRasterizer>
{
public:
    Rasterizer(std::unique_ptr<PageDrawing> drawing, ComPtr<IWICImagingFactory> imaging)
        : m_drawing(std::move(drawing)), m_imaging(std::move(imaging))
    {
    }

    ~Rasterizer() override { DropAhead(); }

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
                const PixelRect wanted{x, y, width, height};
                ComPtr<IWICBitmap> band;
                HRESULT hr = TakeAhead(wanted, band);
                if (band)
                {
                    // The caller may have been stopped while the band was drawn.
                    hr = notificationCallback ? notificationCallback->Continue() : S_OK;
                }
                else if (SUCCEEDED(hr))
                {
                    hr = DrawBand(wanted, band,
                                  [&](HRESULT& stopped)
                                  {
                                      if (!notificationCallback)
                                      {
                                          return true;
                                      }
                                      stopped = notificationCallback->Continue();
                                      return SUCCEEDED(stopped);
                                  });
                }
                if (FAILED(hr) || !band)
                {
                    return hr;
                }
                StartAhead(wanted);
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
        DropAhead();
        m_drawing->SetMinimalLineWidth(float(width));
        return S_OK;
    }

private:
    // Draws the rectangle into a band bitmap. keepGoing(stopped) is asked before each strip; when it answers
    // false the band is given up and the result is what it set in stopped.
    template <class KeepGoing>
    HRESULT DrawBand(const PixelRect& rect, ComPtr<IWICBitmap>& band, KeepGoing&& keepGoing)
    {
        ComPtr<IWICBitmap> target;
        HRESULT hr = BandBitmap(UINT(rect.width), UINT(rect.height), target);
        ComPtr<IWICBitmapLock> lock;
        if (SUCCEEDED(hr))
        {
            hr = target->Lock(nullptr, WICBitmapLockWrite, &lock);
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
        if (m_drawing->Draw(rect, pixels, stride, [&] { return keepGoing(stopped); }))
        {
            band = std::move(target);
        }
        return stopped;
    }

    // The band below the one just handed out, when the page goes on below it.
    void StartAhead(const PixelRect& handedOut)
    {
        const std::int64_t top = std::int64_t{handedOut.y} + handedOut.height;
        const std::int64_t lines = std::min<std::int64_t>(handedOut.height, m_drawing->PixelHeight() - top);
        if (lines <= 0 || top > INT32_MAX)
        {
            return;
        }
        m_ahead.rect = {handedOut.x, std::int32_t(top), handedOut.width, std::int32_t(lines)};
        m_ahead.band.Reset();
        m_ahead.result = S_OK;
        m_ahead.error = nullptr;
        m_ahead.stop.store(false);
        m_ahead.worker = std::thread(
            [this]
            {
                try
                {
                    m_ahead.result = DrawBand(m_ahead.rect, m_ahead.band,
                                              [this](HRESULT& stopped)
                                              {
                                                  stopped = S_FALSE;
                                                  return !m_ahead.stop.load();
                                              });
                }
                catch (...)
                {
                    m_ahead.error = std::current_exception();
                }
            });
    }

    // Waits for the band drawn ahead. When it is the rectangle wanted, band receives it (or the drawing's
    // failure is returned or rethrown); otherwise it is dropped and band stays empty.
    HRESULT TakeAhead(const PixelRect& wanted, ComPtr<IWICBitmap>& band)
    {
        if (!m_ahead.worker.joinable())
        {
            return S_OK;
        }
        const PixelRect& rect = m_ahead.rect;
        if (rect.x != wanted.x || rect.y != wanted.y || rect.width != wanted.width || rect.height != wanted.height)
        {
            DropAhead();
            return S_OK;
        }
        m_ahead.worker.join();
        if (m_ahead.error)
        {
            std::rethrow_exception(std::exchange(m_ahead.error, nullptr));
        }
        band = std::move(m_ahead.band);
        return m_ahead.result;
    }

    void DropAhead() noexcept
    {
        if (m_ahead.worker.joinable())
        {
            m_ahead.stop.store(true);
            m_ahead.worker.join();
        }
        m_ahead.band.Reset();
        m_ahead.error = nullptr;
    }

    // A page comes in many bands of one size. A band's bitmap is drawn into again once its taker has let it go,
    // which spares a fresh allocation, and its first touch of every page of memory, for every band. Two are
    // enough: the one the caller holds and the one drawn ahead.
    HRESULT BandBitmap(UINT width, UINT height, ComPtr<IWICBitmap>& band)
    {
        std::lock_guard lock(m_bandsMutex);
        for (Band& kept : m_bands)
        {
            if (kept.bitmap && kept.width == width && kept.height == height && !IsHeldElsewhere(kept.bitmap.Get()))
            {
                band = kept.bitmap;
                return S_OK;
            }
        }
        const HRESULT hr =
            m_imaging->CreateBitmap(width, height, GUID_WICPixelFormat32bppBGRA, WICBitmapCacheOnLoad, &band);
        if (SUCCEEDED(hr))
        {
            // In place of one that is free, or of the one that is not the newest.
            Band& replaced = !m_bands[0].bitmap || !IsHeldElsewhere(m_bands[0].bitmap.Get()) ? m_bands[0] : m_bands[1];
            replaced = {band, width, height};
            std::swap(m_bands[0], m_bands[1]);
        }
        return hr;
    }

    // True when a reference other than the rasterizer's own is still out.
    static bool IsHeldElsewhere(IWICBitmap* bitmap)
    {
        bitmap->AddRef();
        return bitmap->Release() > 1;
    }

    struct Band
    {
        ComPtr<IWICBitmap> bitmap;
        UINT width = 0;
        UINT height = 0;
    };

    struct Ahead
    {
        std::thread worker;
        PixelRect rect{};
        ComPtr<IWICBitmap> band;  // drawn, once the worker has ended with S_OK
        HRESULT result = S_OK;
        std::exception_ptr error;
        std::atomic<bool> stop{false};
    };

    std::unique_ptr<PageDrawing> m_drawing;
    ComPtr<IWICImagingFactory> m_imaging;
    std::mutex m_bandsMutex;
    Band m_bands[2];
    Ahead m_ahead;  // declared last: its worker uses the members above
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
