// The imaging component: bitmaps in memory with locks over their pixels, bitmap sources, the flip-rotator and a
// decoder of bitmap files. Declares only what the system uses.
#pragma once

#include "combaseapi.h"
#include "objbase.h"

inline constexpr CLSID CLSID_WICImagingFactory = {
    0xcacaf262, 0x9370, 0x4615, {0xa1, 0x3b, 0x9f, 0x55, 0x39, 0xda, 0x4c, 0x0a}};

// Pixel formats: the order of the bytes of a pixel, blue first.
using WICPixelFormatGUID = GUID;
using REFWICPixelFormatGUID = const GUID&;
inline constexpr WICPixelFormatGUID GUID_WICPixelFormatUndefined{};
inline constexpr WICPixelFormatGUID GUID_WICPixelFormat24bppBGR = {
    0x6fddc324, 0x4e03, 0x4bfe, {0xb1, 0x85, 0x3d, 0x77, 0x76, 0x8d, 0xc9, 0x0c}};
// The fourth byte carries nothing; the layer's decoder sets it to 0xFF, so that it reads as opaque.
inline constexpr WICPixelFormatGUID GUID_WICPixelFormat32bppBGR = {
    0x6fddc324, 0x4e03, 0x4bfe, {0xb1, 0x85, 0x3d, 0x77, 0x76, 0x8d, 0xc9, 0x0e}};
inline constexpr WICPixelFormatGUID GUID_WICPixelFormat32bppBGRA = {
    0x6fddc324, 0x4e03, 0x4bfe, {0xb1, 0x85, 0x3d, 0x77, 0x76, 0x8d, 0xc9, 0x0f}};
inline constexpr WICPixelFormatGUID GUID_WICPixelFormat32bppPBGRA = {
    0x6fddc324, 0x4e03, 0x4bfe, {0xb1, 0x85, 0x3d, 0x77, 0x76, 0x8d, 0xc9, 0x10}};

inline constexpr GUID GUID_ContainerFormatBmp = {
    0x0af1d87e, 0xfcfe, 0x4188, {0xbd, 0xeb, 0xa7, 0x90, 0x64, 0x71, 0xcb, 0xe3}};

using WICInProcPointer = BYTE*;

struct WICRect
{
    INT X;
    INT Y;
    INT Width;
    INT Height;
};

enum WICDecodeOptions
{
    WICDecodeMetadataCacheOnDemand = 0x0,
    WICDecodeMetadataCacheOnLoad = 0x1,
};

// The layer's bitmaps always hold their pixels in memory; the options are accepted and do not change that.
enum WICBitmapCreateCacheOption
{
    WICBitmapNoCache = 0x0,
    WICBitmapCacheOnDemand = 0x1,
    WICBitmapCacheOnLoad = 0x2,
};

enum WICBitmapLockFlags
{
    WICBitmapLockRead = 0x1,
    WICBitmapLockWrite = 0x2,
};

// Rotations are clockwise; a flip applies after the rotation.
enum WICBitmapTransformOptions
{
    WICBitmapTransformRotate0 = 0x0,
    WICBitmapTransformRotate90 = 0x1,
    WICBitmapTransformRotate180 = 0x2,
    WICBitmapTransformRotate270 = 0x3,
    WICBitmapTransformFlipHorizontal = 0x8,
    WICBitmapTransformFlipVertical = 0x10,
};

constexpr HRESULT WINCODEC_ERR_WRONGSTATE = MakeHresult(0x88982F04);
constexpr HRESULT WINCODEC_ERR_VALUEOUTOFRANGE = MakeHresult(0x88982F05);
constexpr HRESULT WINCODEC_ERR_UNKNOWNIMAGEFORMAT = MakeHresult(0x88982F07);
constexpr HRESULT WINCODEC_ERR_NOTINITIALIZED = MakeHresult(0x88982F0C);
constexpr HRESULT WINCODEC_ERR_ALREADYLOCKED = MakeHresult(0x88982F0D);
constexpr HRESULT WINCODEC_ERR_COMPONENTNOTFOUND = MakeHresult(0x88982F50);
constexpr HRESULT WINCODEC_ERR_IMAGESIZEOUTOFRANGE = MakeHresult(0x88982F51);
constexpr HRESULT WINCODEC_ERR_BADIMAGE = MakeHresult(0x88982F60);
constexpr HRESULT WINCODEC_ERR_BADHEADER = MakeHresult(0x88982F61);
constexpr HRESULT WINCODEC_ERR_FRAMEMISSING = MakeHresult(0x88982F62);
constexpr HRESULT WINCODEC_ERR_STREAMREAD = MakeHresult(0x88982F72);
constexpr HRESULT WINCODEC_ERR_UNSUPPORTEDPIXELFORMAT = MakeHresult(0x88982F80);
constexpr HRESULT WINCODEC_ERR_UNSUPPORTEDOPERATION = MakeHresult(0x88982F81);
constexpr HRESULT WINCODEC_ERR_INSUFFICIENTBUFFER = MakeHresult(0x88982F8C);

// Anything that has pixels. CopyPixels copies the rectangle (the whole source when prc is null) line by line into
// pbBuffer, cbStride bytes apart; the buffer must hold cbStride x (height - 1) bytes plus one line.
struct IWICBitmapSource : IUnknown
{
    virtual HRESULT STDMETHODCALLTYPE GetSize(UINT* puiWidth, UINT* puiHeight) = 0;
    virtual HRESULT STDMETHODCALLTYPE GetPixelFormat(WICPixelFormatGUID* pPixelFormat) = 0;
    virtual HRESULT STDMETHODCALLTYPE GetResolution(double* pDpiX, double* pDpiY) = 0;
    virtual HRESULT STDMETHODCALLTYPE CopyPixels(const WICRect* prc, UINT cbStride, UINT cbBufferSize,
                                                 BYTE* pbBuffer) = 0;

protected:
    ~IWICBitmapSource() = default;
};
TESK_DECLARE_INTERFACE_ID(IWICBitmapSource);

// A view of a rectangle of a bitmap's own memory, valid until the lock is released. Read locks may overlap; a
// write lock excludes every other lock of the bitmap.
struct IWICBitmapLock : IUnknown
{
    virtual HRESULT STDMETHODCALLTYPE GetSize(UINT* puiWidth, UINT* puiHeight) = 0;
    virtual HRESULT STDMETHODCALLTYPE GetStride(UINT* pcbStride) = 0;
    virtual HRESULT STDMETHODCALLTYPE GetDataPointer(UINT* pcbBufferSize, WICInProcPointer* ppbData) = 0;
    virtual HRESULT STDMETHODCALLTYPE GetPixelFormat(WICPixelFormatGUID* pPixelFormat) = 0;

protected:
    ~IWICBitmapLock() = default;
};
TESK_DECLARE_INTERFACE_ID(IWICBitmapLock);

struct IWICBitmap : IWICBitmapSource
{
    virtual HRESULT STDMETHODCALLTYPE Lock(const WICRect* prcLock, DWORD flags, IWICBitmapLock** ppILock) = 0;
    virtual HRESULT STDMETHODCALLTYPE SetResolution(double dpiX, double dpiY) = 0;

protected:
    ~IWICBitmap() = default;
};
TESK_DECLARE_INTERFACE_ID(IWICBitmap);

struct IWICBitmapFlipRotator : IWICBitmapSource
{
    virtual HRESULT STDMETHODCALLTYPE Initialize(IWICBitmapSource* pISource, WICBitmapTransformOptions options) = 0;

protected:
    ~IWICBitmapFlipRotator() = default;
};
TESK_DECLARE_INTERFACE_ID(IWICBitmapFlipRotator);

struct IWICBitmapFrameDecode : IWICBitmapSource
{
protected:
    ~IWICBitmapFrameDecode() = default;
};
TESK_DECLARE_INTERFACE_ID(IWICBitmapFrameDecode);

struct IWICBitmapDecoder : IUnknown
{
    virtual HRESULT STDMETHODCALLTYPE GetContainerFormat(GUID* pguidContainerFormat) = 0;
    virtual HRESULT STDMETHODCALLTYPE GetFrameCount(UINT* pCount) = 0;
    virtual HRESULT STDMETHODCALLTYPE GetFrame(UINT index, IWICBitmapFrameDecode** ppIBitmapFrame) = 0;

protected:
    ~IWICBitmapDecoder() = default;
};
TESK_DECLARE_INTERFACE_ID(IWICBitmapDecoder);

struct IWICImagingFactory : IUnknown
{
    // The layer decodes BMP files with 24 or 32 bits a pixel (uncompressed, or 32 bits with the standard masks);
    // others give WINCODEC_ERR_COMPONENTNOTFOUND (not a BMP), WINCODEC_ERR_BADHEADER,
    // WINCODEC_ERR_UNSUPPORTEDPIXELFORMAT or WINCODEC_ERR_BADIMAGE (truncated). Only GENERIC_READ access.
    virtual HRESULT STDMETHODCALLTYPE CreateDecoderFromFilename(LPCWSTR wzFilename, const GUID* pguidVendor,
                                                                DWORD dwDesiredAccess, WICDecodeOptions metadataOptions,
                                                                IWICBitmapDecoder** ppIDecoder) = 0;
    virtual HRESULT STDMETHODCALLTYPE CreateBitmapFlipRotator(IWICBitmapFlipRotator** ppIBitmapFlipRotator) = 0;
    // A new bitmap, all bytes 0; lines of a whole number of 4-byte words (exactly width x 4 bytes for 32 bits).
    virtual HRESULT STDMETHODCALLTYPE CreateBitmap(UINT uiWidth, UINT uiHeight, REFWICPixelFormatGUID pixelFormat,
                                                   WICBitmapCreateCacheOption option, IWICBitmap** ppIBitmap) = 0;
    // A new bitmap with a copy of the source's pixels, format and resolution.
    virtual HRESULT STDMETHODCALLTYPE CreateBitmapFromSource(IWICBitmapSource* pIBitmapSource,
                                                             WICBitmapCreateCacheOption option,
                                                             IWICBitmap** ppIBitmap) = 0;

protected:
    ~IWICImagingFactory() = default;
};
TESK_DECLARE_INTERFACE_ID(IWICImagingFactory);
