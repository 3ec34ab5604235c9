#include "render/RasterizationService.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <condition_variable>
#include <cstdint>
#include <exception>
#include <memory>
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
        case DrawingFault::TooMuchToDraw:
            return WINCODEC_ERR_IMAGESIZEOUTOFRANGE;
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

// A page comes in many bands of one size, and a job in many pages of one size. A band's bitmap is drawn into
// again once its taker has let it go, which spares a fresh allocation, and its first touch of every page of
// memory, for every band. The pool belongs to the factory, so that a page's bands take the bitmaps that the page
// before left: the one the caller holds, the one drawn ahead, and one for the shorter last band. Bitmaps that
// come and go with every page would cost more than the third one: freed memory of that size stays with the
// allocator, scattered, and a long job's memory grows by tens of megabytes. Shared by the factory's rasterizers,
// on their callers' threads and their workers.
class BandPool
{
public:
    explicit BandPool(ComPtr<IWICImagingFactory> imaging) : m_imaging(std::move(imaging)) {}

    HRESULT Take(UINT width, UINT height, ComPtr<IWICBitmap>& band)
    {
        std::lock_guard lock(m_mutex);
        for (Band& kept : m_bands)
        {
            if (kept.bitmap && kept.width == width && kept.height == height && !IsHeldElsewhere(kept.bitmap.Get()))
            {
                band = kept.bitmap;
                return S_OK;
            }
        }
        // In place of an empty or a free one, else of the one kept longest; a free one goes before the new one is
        // made, so that a band of another size never costs one bitmap more.
        Band* replaced = nullptr;
        for (Band& kept : m_bands)
        {
            if (!kept.bitmap || (!replaced && !IsHeldElsewhere(kept.bitmap.Get())))
            {
                replaced = &kept;
            }
        }
        if (!replaced)
        {
            replaced = &m_bands[m_oldest];
            m_oldest = (m_oldest + 1) % kKept;
        }
        *replaced = {};
        const HRESULT hr =
            m_imaging->CreateBitmap(width, height, GUID_WICPixelFormat32bppBGRA, WICBitmapCacheOnLoad, &band);
        if (SUCCEEDED(hr))
        {
            *replaced = {band, width, height};
        }
        return hr;
    }

private:
    // True when a reference other than the pool's own is still out. Only the pool hands references out, under
    // its lock, so a bitmap found free stays free until it is handed out again.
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

    static constexpr std::size_t kKept = 3;
    ComPtr<IWICImagingFactory> m_imaging;
    std::mutex m_mutex;
    Band m_bands[kKept];
    std::size_t m_oldest = 0;  // the next to go when every one is held
};

// Bands are drawn one ahead on a worker thread: while the caller converts and codes band k, the band below it
// is drawn, so that drawing and coding overlap. A request for any other rectangle drops the band drawn ahead.
// The caller's notification callback is only ever called on the caller's thread; the worker stops within an
// element of the page once the band ahead is dropped.
class Rasterizer final : public host::ComObject<IXpsRasterizer>
{
public:
    Rasterizer(std::unique_ptr<PageDrawing> drawing, std::shared_ptr<BandPool> bands)
        : m_drawing(std::move(drawing)), m_bands(std::move(bands))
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
                HRESULT hr = TakeAhead(wanted, band, notificationCallback);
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
        HRESULT hr = m_bands->Take(UINT(rect.width), UINT(rect.height), target);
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
        // Only a band as tall as this one is foreseen. Where the page ends sooner, the caller's last band may
        // reach past the page's end by any number of lines (its own page size rounds apart from the drawing's),
        // and a band guessed short would be drawn for nothing.
        const std::int64_t top = std::int64_t{handedOut.y} + handedOut.height;
        if (top + handedOut.height > m_drawing->PixelHeight() || top > INT32_MAX)
        {
            return;
        }
        m_ahead.rect = {handedOut.x, std::int32_t(top), handedOut.width, handedOut.height};
        m_ahead.band.Reset();
        m_ahead.result = S_OK;
        m_ahead.error = nullptr;
        m_ahead.stop.store(false);
        m_ahead.done = false;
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
                const std::lock_guard lock(m_ahead.mutex);
                m_ahead.done = true;
                m_ahead.finished.notify_one();
            });
    }

    // Waits for the band drawn ahead. When it is the rectangle wanted, band receives it (or the drawing's
    // failure is returned or rethrown); otherwise it is dropped and band stays empty. The caller's callback is
    // asked every kAskEvery while the band is still being drawn; a no drops the band and is the result.
    HRESULT TakeAhead(const PixelRect& wanted, ComPtr<IWICBitmap>& band,
                      IXpsRasterizerNotificationCallback* notificationCallback)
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
        if (notificationCallback)
        {
            std::unique_lock lock(m_ahead.mutex);
            while (!m_ahead.finished.wait_for(lock, kAskEvery, [this] { return m_ahead.done; }))
            {
                lock.unlock();
                const HRESULT hr = notificationCallback->Continue();
                if (FAILED(hr))
                {
                    DropAhead();
                    return hr;
                }
                lock.lock();
            }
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

    struct Ahead
    {
        std::thread worker;
        PixelRect rect{};
        ComPtr<IWICBitmap> band;  // drawn, once the worker has ended with S_OK
        HRESULT result = S_OK;
        std::exception_ptr error;
        std::atomic<bool> stop{false};
        std::mutex mutex;  // guards done
        std::condition_variable finished;
        bool done = false;
    };

    std::unique_ptr<PageDrawing> m_drawing;
    std::shared_ptr<BandPool> m_bands;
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
                ComPtr<IXpsRasterizer> rasterizer = MakeObject<Rasterizer>(std::move(drawing), Pool(imaging));
                *ppIXPSRasterizer = rasterizer.Detach();
                return S_OK;
            });
    }

private:
    // The band bitmaps of every page this factory draws; made with the first page's imaging factory.
    std::shared_ptr<BandPool> Pool(const ComPtr<IWICImagingFactory>& imaging)
    {
        std::lock_guard lock(m_poolMutex);
        if (!m_pool)
        {
            m_pool = std::make_shared<BandPool>(imaging);
        }
        return m_pool;
    }

    std::mutex m_poolMutex;
    std::shared_ptr<BandPool> m_pool;
};

}  // namespace

ComPtr<IXpsRasterizationFactory> CreateRasterizationFactory()
{
    ComPtr<IXpsRasterizationFactory> factory;
    factory.Attach(new (std::nothrow) RasterizationFactory());
    return factory;
}

}  // namespace host::render
