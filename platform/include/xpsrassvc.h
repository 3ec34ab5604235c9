// The XPS rasterization service: draws an XPS object-model page into bitmaps of the imaging component,
// rectangle by rectangle. The host offers its factory in the pipeline property "MS_IXpsRasterizationFactory".
#pragma once

#include "objbase.h"
#include "wincodec.h"
#include "xpsobjectmodel.h"

enum XPSRAS_RENDERING_MODE
{
    XPSRAS_RENDERING_MODE_ANTIALIASED = 0,
    XPSRAS_RENDERING_MODE_ALIASED = 1,
};

// Asked while a rectangle is drawn; a failed HRESULT stops the drawing, and RasterizeRect returns it.
struct IXpsRasterizerNotificationCallback : IUnknown
{
    virtual HRESULT STDMETHODCALLTYPE Continue() = 0;

protected:
    ~IXpsRasterizerNotificationCallback() = default;
};
TESK_DECLARE_INTERFACE_ID(IXpsRasterizerNotificationCallback);

struct IXpsRasterizer : IUnknown
{
    // Draws the rectangle x, y, width, height (pixels at the rasterizer's resolution, from the page's top-left
    // corner; it may lie partly or wholly outside the page) into a new bitmap of width x height pixels,
    // GUID_WICPixelFormat32bppBGRA with a stride of width x 4. The page is drawn over opaque white; what lies
    // outside the page's bleed box stays white. notificationCallback may be null.
    virtual HRESULT STDMETHODCALLTYPE RasterizeRect(INT x, INT y, INT width, INT height,
                                                    IXpsRasterizerNotificationCallback* notificationCallback,
                                                    IWICBitmap** bitmap) = 0;
    // The thinnest line drawn, in pixels.
    virtual HRESULT STDMETHODCALLTYPE SetMinimalLineWidth(INT width) = 0;

protected:
    ~IXpsRasterizer() = default;
};
TESK_DECLARE_INTERFACE_ID(IXpsRasterizer);

struct IXpsRasterizationFactory : IUnknown
{
    // Reads the page whole. A page that cannot be drawn whole (markup that does not parse, a font, image, profile
    // or dictionary that is missing or cannot be decoded) fails here or, for what shows only when drawn, in
    // RasterizeRect.
    virtual HRESULT STDMETHODCALLTYPE CreateRasterizer(IXpsOMPage* xpsPage, FLOAT DPI,
                                                       XPSRAS_RENDERING_MODE nonTextRenderingMode,
                                                       XPSRAS_RENDERING_MODE textRenderingMode,
                                                       IXpsRasterizer** ppIXPSRasterizer) = 0;

protected:
    ~IXpsRasterizationFactory() = default;
};
TESK_DECLARE_INTERFACE_ID(IXpsRasterizationFactory);
