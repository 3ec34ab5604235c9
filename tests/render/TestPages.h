// Small pages for the object model and the rasterization service: markup and resources, built into object-model
// pages through the layer's factories, or written as a package for a second opinion.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include <wrl/client.h>
#include <xpsobjectmodel.h>
#include <xpsrassvc.h>

#include "TestFiles.h"

namespace render_test
{

using Microsoft::WRL::ComPtr;

enum class ResourceKind
{
    Font,
    Image,
    ColorProfile,
    Dictionary,
};

struct TestResource
{
    std::wstring name;
    ResourceKind kind;
    Bytes bytes;
    XPS_IMAGE_TYPE imageType = XPS_IMAGE_TYPE_PNG;
    XPS_FONT_EMBEDDING embedding = XPS_FONT_EMBEDDING_NORMAL;
    // The bytes are obfuscated, as a package stores them.
    bool obfuscated = false;
};

struct TestPage
{
    std::wstring name = L"/Documents/1/Pages/1.fpage";
    std::string markup;
    std::vector<TestResource> resources;
};

// A FixedPage of that size (XPS units) around the body.
std::string FixedPageMarkup(double width, double height, const std::string& body, const std::string& attributes = "");

// The bytes of DejaVu Sans, as the system has it; nothing when the font is not installed.
std::optional<Bytes> DejaVuSans();

// The page through the layer's object factory; the HRESULT of the first call that failed, if one did.
HRESULT BuildPage(const TestPage& page, ComPtr<IXpsOMPage>& built);

// A package of the one page, as `mutool draw` reads it.
void WritePackage(const TestPage& page, const std::string& path);

// Draws the rectangle through the service: the bitmap's pixels, or the HRESULT of the call that failed.
struct Drawn
{
    HRESULT hr = S_OK;
    Picture picture;
};
Drawn Rasterize(IXpsOMPage* page, float dpi, int x, int y, int width, int height,
                IXpsRasterizerNotificationCallback* callback = nullptr);

std::string Narrow(const std::wstring& text);

}  // namespace render_test
