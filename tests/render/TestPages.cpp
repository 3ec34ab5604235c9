/*
 * Turns one TestPage into two forms that can be compared: an object-model page, built in memory
 * through the XPS object factory, and a zip package that an outside renderer can read. Both take
 * the same markup, resource bytes and part names, so a difference between the two drawings comes
 * from the drawing and not from the input. Rasterize takes the object-model page on to pixels
 * through the rasterization service. Failures on that path travel as HRESULTs: the first one stops
 * the work and is handed back to the test.
 */
#include "TestPages.h"

#include <combaseapi.h>
#include <msopc.h>
#include <wincodec.h>

#include "render/RasterizationService.h"

namespace render_test
{
namespace
{

// The stream holds its own copy of the bytes in global memory. TRUE makes the stream free that
// memory on its last release, so the caller's vector need not outlive it.
ComPtr<IStream> StreamOf(const Bytes& bytes)
{
    ComPtr<IStream> stream;
    if (FAILED(CreateStreamOnHGlobal(nullptr, TRUE, &stream)))
    {
        return nullptr;
    }
    ULONG written = 0;
    stream->Write(bytes.data(), ULONG(bytes.size()), &written);
    // Writing leaves the position at the end. Without the rewind a consumer reading from the
    // current position would find no bytes.
    stream->Seek(LARGE_INTEGER{0}, STREAM_SEEK_SET, nullptr);
    return stream;
}

std::string ContentType(const TestResource& resource)
{
    switch (resource.kind)
    {
        case ResourceKind::Font:
            return resource.obfuscated ? "application/vnd.ms-package.obfuscated-opentype"
                                       : "application/vnd.ms-opentype";
        case ResourceKind::Image:
            // Two image types are told apart here: JPEG, and everything else, which is declared as
            // PNG.
            return resource.imageType == XPS_IMAGE_TYPE_JPEG ? "image/jpeg" : "image/png";
        case ResourceKind::ColorProfile:
            return "application/vnd.ms-color.iccprofile";
        case ResourceKind::Dictionary:
            return "application/vnd.ms-package.xps-resourcedictionary+xml";
    }
    // Reached only by a value that is none of the enumerators. The switch has no default, so a
    // compiler can warn when a new kind lacks its case.
    return "application/octet-stream";
}

}  // namespace

// Converts each wide character to one char by itself, with no UTF-8 encoding, so it suits the
// ASCII part names used here.
std::string Narrow(const std::wstring& text)
{
    return std::string(text.begin(), text.end());
}

// The attributes go in straight after the closing quote of xml:lang, so a non-empty string has to
// start with a space. std::to_string writes six decimals: a width of 816 becomes "816.000000". The
// body is inserted as it stands, without escaping.
std::string FixedPageMarkup(double width, double height, const std::string& body, const std::string& attributes)
{
    return "<FixedPage xmlns=\"http://schemas.microsoft.com/xps/2005/06\" Width=\"" + std::to_string(width) +
           "\" Height=\"" + std::to_string(height) + "\" xml:lang=\"en-US\"" + attributes + ">" + body + "</FixedPage>";
}

std::optional<Bytes> DejaVuSans()
{
    return ReadFile("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf");
}

// Resources are built first and the page last, because the page's markup is parsed against the
// collections filled here and finds its fonts, images and dictionaries there by part name. The out
// parameter is handed to the factory only in the last step, so an earlier failure leaves it as it
// was.
HRESULT BuildPage(const TestPage& page, ComPtr<IXpsOMPage>& built)
{
    ComPtr<IXpsOMObjectFactory> factory;
    HRESULT hr = CoCreateInstance(CLSID_XpsOMObjectFactory, nullptr, CLSCTX_INPROC_SERVER, IID_PPV_ARGS(&factory));
    ComPtr<IXpsOMPartResources> resources;
    if (SUCCEEDED(hr))
    {
        hr = factory->CreatePartResources(&resources);
    }
    ComPtr<IXpsOMFontResourceCollection> fonts;
    ComPtr<IXpsOMImageResourceCollection> images;
    ComPtr<IXpsOMColorProfileResourceCollection> profiles;
    ComPtr<IXpsOMRemoteDictionaryResourceCollection> dictionaries;
    if (SUCCEEDED(hr))
    {
        // The collections belong to the part resources object: appending to them below is what
        // makes a resource visible to the calls that are given that object.
        resources->GetFontResources(&fonts);
        resources->GetImageResources(&images);
        resources->GetColorProfileResources(&profiles);
        resources->GetRemoteDictionaryResources(&dictionaries);
    }
    for (const TestResource& resource : page.resources)
    {
        // Catches a failure of the setup above, when the collections are still null, as well as
        // one from the switch in the previous round. A failure on the last resource leaves the
        // loop and is caught by the checks after it.
        if (FAILED(hr))
        {
            return hr;
        }
        ComPtr<IOpcPartUri> name;
        hr = factory->CreatePartUri(resource.name.c_str(), &name);
        if (FAILED(hr))
        {
            return hr;
        }
        const ComPtr<IStream> stream = StreamOf(resource.bytes);
        switch (resource.kind)
        {
            case ResourceKind::Font:
            {
                ComPtr<IXpsOMFontResource> font;
                hr = factory->CreateFontResource(stream.Get(), resource.embedding, name.Get(),
                                                 resource.obfuscated ? TRUE : FALSE, &font);
                if (SUCCEEDED(hr))
                {
                    hr = fonts->Append(font.Get());
                }
                break;
            }
            case ResourceKind::Image:
            {
                ComPtr<IXpsOMImageResource> image;
                hr = factory->CreateImageResource(stream.Get(), resource.imageType, name.Get(), &image);
                if (SUCCEEDED(hr))
                {
                    hr = images->Append(image.Get());
                }
                break;
            }
            case ResourceKind::ColorProfile:
            {
                ComPtr<IXpsOMColorProfileResource> profile;
                hr = factory->CreateColorProfileResource(stream.Get(), name.Get(), &profile);
                if (SUCCEEDED(hr))
                {
                    hr = profiles->Append(profile.Get());
                }
                break;
            }
            case ResourceKind::Dictionary:
            {
                ComPtr<IXpsOMRemoteDictionaryResource> dictionary;
                // A dictionary's own markup can refer to other parts, and these are looked up
                // among the resources appended so far. A font or image it uses therefore has to
                // come before it in the page's list.
                hr = factory->CreateRemoteDictionaryResourceFromStream(stream.Get(), name.Get(), resources.Get(),
                                                                       &dictionary);
                if (SUCCEEDED(hr))
                {
                    hr = dictionaries->Append(dictionary.Get());
                }
                break;
            }
        }
    }
    ComPtr<IOpcPartUri> pageName;
    if (SUCCEEDED(hr))
    {
        hr = factory->CreatePartUri(page.name.c_str(), &pageName);
    }
    if (SUCCEEDED(hr))
    {
        // The temporary stream lives until the end of this full expression, so the raw pointer
        // stays valid for the whole call.
        hr = factory->CreatePageFromStream(StreamOf(ToBytes(page.markup)).Get(), pageName.Get(), resources.Get(), FALSE,
                                           &built);
    }
    return hr;
}

// Lays out the smallest chain a reader can follow: the root relationship names the sequence, the
// sequence names the document, and the document names the page.
void WritePackage(const TestPage& page, const std::string& path)
{
    const std::string pageName = Narrow(page.name);
    // Only the rels extension has a default type. Every other part needs an Override with its
    // absolute name, which is why the resources are added one by one below.
    std::string types =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>"
        "<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">"
        "<Default Extension=\"rels\" ContentType=\"application/vnd.openxmlformats-package.relationships+xml\"/>"
        "<Override PartName=\"/Doc.fdseq\" ContentType=\"application/vnd.ms-package.xps-fixeddocumentsequence+xml\"/>"
        "<Override PartName=\"/Doc.fdoc\" ContentType=\"application/vnd.ms-package.xps-fixeddocument+xml\"/>"
        "<Override PartName=\"" +
        pageName + "\" ContentType=\"application/vnd.ms-package.xps-fixedpage+xml\"/>";
    for (const TestResource& resource : page.resources)
    {
        types += "<Override PartName=\"" + Narrow(resource.name) + "\" ContentType=\"" + ContentType(resource) + "\"/>";
    }
    types += "</Types>";
    std::vector<std::pair<std::string, Bytes>> parts = {
        {"/[Content_Types].xml", ToBytes(types)},
        {"/_rels/.rels",
         ToBytes("<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
                 "<Relationship Id=\"R0\" Type=\"http://schemas.microsoft.com/xps/2005/06/fixedrepresentation\" "
                 "Target=\"/Doc.fdseq\"/></Relationships>")},
        {"/Doc.fdseq", ToBytes("<FixedDocumentSequence xmlns=\"http://schemas.microsoft.com/xps/2005/06\">"
                               "<DocumentReference Source=\"/Doc.fdoc\"/></FixedDocumentSequence>")},
        {"/Doc.fdoc",
         ToBytes("<FixedDocument xmlns=\"http://schemas.microsoft.com/xps/2005/06\"><PageContent Source=\"" + pageName +
                 "\"/></FixedDocument>")},
        {pageName, ToBytes(page.markup)},
    };
    for (const TestResource& resource : page.resources)
    {
        // The same names as in BuildPage, so a reference in the markup leads to the same bytes in
        // both forms.
        parts.emplace_back(Narrow(resource.name), resource.bytes);
    }
    WriteZip(path, parts);
}

// Text and other content are both drawn aliased, so edges are hard and pixels can be compared with
// a drawing made without anti-aliasing. The picture means something only when hr is a success
// code.
Drawn Rasterize(IXpsOMPage* page, float dpi, int x, int y, int width, int height,
                IXpsRasterizerNotificationCallback* callback)
{
    Drawn drawn;
    const ComPtr<IXpsRasterizationFactory> factory = host::render::CreateRasterizationFactory();
    ComPtr<IXpsRasterizer> rasterizer;
    drawn.hr =
        factory->CreateRasterizer(page, dpi, XPSRAS_RENDERING_MODE_ALIASED, XPSRAS_RENDERING_MODE_ALIASED, &rasterizer);
    ComPtr<IWICBitmap> bitmap;
    if (SUCCEEDED(drawn.hr))
    {
        drawn.hr = rasterizer->RasterizeRect(x, y, width, height, callback, &bitmap);
    }
    if (FAILED(drawn.hr))
    {
        return drawn;
    }
    drawn.picture.width = width;
    drawn.picture.height = height;
    drawn.picture.bgra.resize(std::size_t(width) * height * 4);
    // A null rectangle copies the whole bitmap. The stride is four bytes a pixel with no padding,
    // as Picture expects: 100 by 50 pixels give a stride of 400 and a buffer of 20000 bytes.
    drawn.hr = bitmap->CopyPixels(nullptr, UINT(width) * 4, UINT(drawn.picture.bgra.size()), drawn.picture.bgra.data());
    return drawn;
}

}  // namespace render_test
