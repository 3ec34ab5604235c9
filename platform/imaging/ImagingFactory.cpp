// The imaging factory, the class CLSID_WICImagingFactory of the layer.
#include <wincodec.h>

#include "com/ClassRegistry.h"
#include "com/LayerObject.h"
#include "imaging/BmpDecoder.h"
#include "imaging/FlipRotator.h"
#include "imaging/MemoryBitmap.h"

namespace tesklayer::imaging
{
namespace
{

using Microsoft::WRL::ComPtr;

// Detach gives the reference up without releasing it, so the caller owns it and must release it.
// On failure the caller gets null, whatever the ComPtr holds.
template <class I>
HRESULT HandOver(HRESULT hr, ComPtr<I>& made, I** out)
{
    *out = SUCCEEDED(hr) ? made.Detach() : nullptr;
    return hr;
}

// Each method checks the out-pointer, lets a helper build the object in a ComPtr and passes the
// result through HandOver. The decode and cache options and the vendor GUID are ignored.
class ImagingFactory final : public detail::LayerObject<ImagingFactory, IWICImagingFactory>
{
public:
    HRESULT STDMETHODCALLTYPE CreateDecoderFromFilename(LPCWSTR wzFilename, const GUID*, DWORD dwDesiredAccess,
                                                        WICDecodeOptions, IWICBitmapDecoder** ppIDecoder) override
    {
        if (!ppIDecoder)
        {
            return E_INVALIDARG;
        }
        *ppIDecoder = nullptr;
        // Decoders only read.
        if (dwDesiredAccess != GENERIC_READ)
        {
            // The comparison is exact, so GENERIC_READ combined with GENERIC_WRITE is refused too.
            return E_INVALIDARG;
        }
        ComPtr<IWICBitmapDecoder> decoder;
        // HandOver takes the ComPtr by reference and reads it in its body, after OpenBmpDecoder
        // has filled it, so the order in which the arguments are evaluated does not matter.
        return HandOver(OpenBmpDecoder(wzFilename, decoder), decoder, ppIDecoder);
    }
    HRESULT STDMETHODCALLTYPE CreateBitmapFlipRotator(IWICBitmapFlipRotator** ppIBitmapFlipRotator) override
    {
        if (!ppIBitmapFlipRotator)
        {
            return E_INVALIDARG;
        }
        ComPtr<IWICBitmapFlipRotator> flipRotator;
        return HandOver(CreateFlipRotator(flipRotator), flipRotator, ppIBitmapFlipRotator);
    }
    HRESULT STDMETHODCALLTYPE CreateBitmap(UINT uiWidth, UINT uiHeight, REFWICPixelFormatGUID pixelFormat,
                                           WICBitmapCreateCacheOption, IWICBitmap** ppIBitmap) override
    {
        if (!ppIBitmap)
        {
            return E_INVALIDARG;
        }
        ComPtr<IWICBitmap> bitmap;
        return HandOver(CreateMemoryBitmap(uiWidth, uiHeight, pixelFormat, bitmap), bitmap, ppIBitmap);
    }
    HRESULT STDMETHODCALLTYPE CreateBitmapFromSource(IWICBitmapSource* pIBitmapSource, WICBitmapCreateCacheOption,
                                                     IWICBitmap** ppIBitmap) override
    {
        if (!ppIBitmap)
        {
            return E_INVALIDARG;
        }
        ComPtr<IWICBitmap> bitmap;
        // A null source is refused in CreateBitmapCopy, not here.
        return HandOver(CreateBitmapCopy(pIBitmapSource, bitmap), bitmap, ppIBitmap);
    }
};

HRESULT CreateImagingFactory(REFIID riid, void** ppv)
{
    ComPtr<ImagingFactory> factory = detail::MakeLayerObject<ImagingFactory>();
    if (!factory)
    {
        return E_OUTOFMEMORY;
    }
    // The local reference goes on return, so the factory lives on only through the reference that
    // QueryInterface gives the caller.
    return factory->QueryInterface(riid, ppv);
}

// The registration runs as this constant is initialized, during static initialization.
const bool kRegistered = detail::RegisterLayerClass(CLSID_WICImagingFactory, &CreateImagingFactory);

}  // namespace
}  // namespace tesklayer::imaging
