// Rebuilding a pipeline page as an object-model page: which resources go in, in which order, and how.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "OMConvertor.h"
#include "exception/Exceptions.h"
#include "xps/PartContent.h"
#include "xps/Parts.h"
#include "xps/XpsNames.h"

namespace
{

using Microsoft::WRL::ComPtr;

constexpr char kObfuscatedFontType[] = "application/vnd.ms-package.obfuscated-opentype";

// The layer's object factory, with a record of what it was asked to make.
class RecordingFactory final : public IXpsOMObjectFactory
{
public:
    RecordingFactory()
    {
        EXPECT_EQ(CoCreateInstance(CLSID_XpsOMObjectFactory, nullptr, CLSCTX_INPROC_SERVER,
                                   __uuidof(IXpsOMObjectFactory), reinterpret_cast<void**>(&m_inner)),
                  S_OK);
    }
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID, void**) override { return E_NOINTERFACE; }
    ULONG STDMETHODCALLTYPE AddRef() override { return 1; }
    ULONG STDMETHODCALLTYPE Release() override { return 1; }

    HRESULT STDMETHODCALLTYPE CreatePartResources(IXpsOMPartResources** resources) override
    {
        calls.emplace_back("resources");
        return m_inner->CreatePartResources(resources);
    }
    HRESULT STDMETHODCALLTYPE CreatePageFromStream(IStream* markup, IOpcPartUri* name, IXpsOMPartResources* resources,
                                                   BOOL reuse, IXpsOMPage** page) override
    {
        calls.emplace_back("page");
        return m_inner->CreatePageFromStream(markup, name, resources, reuse, page);
    }
    HRESULT STDMETHODCALLTYPE CreateFontResource(IStream* stream, XPS_FONT_EMBEDDING embedding, IOpcPartUri* name,
                                                 BOOL obfuscated, IXpsOMFontResource** font) override
    {
        calls.push_back("font " + std::to_string(embedding) + (obfuscated ? " obfuscated" : ""));
        return m_inner->CreateFontResource(stream, embedding, name, obfuscated, font);
    }
    HRESULT STDMETHODCALLTYPE CreateImageResource(IStream* stream, XPS_IMAGE_TYPE type, IOpcPartUri* name,
                                                  IXpsOMImageResource** image) override
    {
        calls.push_back("image " + std::to_string(type));
        return m_inner->CreateImageResource(stream, type, name, image);
    }
    HRESULT STDMETHODCALLTYPE CreateColorProfileResource(IStream* stream, IOpcPartUri* name,
                                                         IXpsOMColorProfileResource** profile) override
    {
        calls.emplace_back("profile");
        return m_inner->CreateColorProfileResource(stream, name, profile);
    }
    // Notes how many resources of each kind the dictionary can already refer to.
    HRESULT STDMETHODCALLTYPE
    CreateRemoteDictionaryResourceFromStream(IStream* stream, IOpcPartUri* name, IXpsOMPartResources* resources,
                                             IXpsOMRemoteDictionaryResource** dictionary) override
    {
        ComPtr<IXpsOMFontResourceCollection> fonts;
        ComPtr<IXpsOMImageResourceCollection> images;
        ComPtr<IXpsOMColorProfileResourceCollection> profiles;
        UINT fontCount = 0;
        UINT imageCount = 0;
        UINT profileCount = 0;
        resources->GetFontResources(&fonts);
        resources->GetImageResources(&images);
        resources->GetColorProfileResources(&profiles);
        fonts->GetCount(&fontCount);
        images->GetCount(&imageCount);
        profiles->GetCount(&profileCount);
        calls.push_back("dictionary after " + std::to_string(fontCount) + " " + std::to_string(imageCount) + " " +
                        std::to_string(profileCount));
        return m_inner->CreateRemoteDictionaryResourceFromStream(stream, name, resources, dictionary);
    }
    HRESULT STDMETHODCALLTYPE CreatePartUri(LPCWSTR uri, IOpcPartUri** partUri) override
    {
        return m_inner->CreatePartUri(uri, partUri);
    }

    std::vector<std::string> calls;

private:
    ComPtr<IXpsOMObjectFactory> m_inner;
};

// A font part that also tells its embedding rights.
class RestrictedFont final : public IPartFont2
{
public:
    RestrictedFont(ComPtr<IPartFont> inner, EXpsFontRestriction restriction)
        : m_inner(std::move(inner)), m_restriction(restriction)
    {
    }
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** ppv) override
    {
        if (riid == IID_IUnknown || riid == __uuidof(IPartBase) || riid == __uuidof(IPartFont) ||
            riid == __uuidof(IPartFont2))
        {
            *ppv = static_cast<IPartFont2*>(this);
            return S_OK;
        }
        *ppv = nullptr;
        return E_NOINTERFACE;
    }
    ULONG STDMETHODCALLTYPE AddRef() override { return 1; }
    ULONG STDMETHODCALLTYPE Release() override { return 1; }
    HRESULT STDMETHODCALLTYPE GetUri(BSTR* uri) override { return m_inner->GetUri(uri); }
    HRESULT STDMETHODCALLTYPE GetStream(IPrintReadStream** stream) override { return m_inner->GetStream(stream); }
    HRESULT STDMETHODCALLTYPE GetPartCompression(EXpsCompressionOptions* c) override
    {
        return m_inner->GetPartCompression(c);
    }
    HRESULT STDMETHODCALLTYPE SetPartCompression(EXpsCompressionOptions c) override
    {
        return m_inner->SetPartCompression(c);
    }
    HRESULT STDMETHODCALLTYPE GetFontProperties(BSTR* type, EXpsFontOptions* options) override
    {
        return m_inner->GetFontProperties(type, options);
    }
    HRESULT STDMETHODCALLTYPE SetFontContent(BSTR type) override { return m_inner->SetFontContent(type); }
    HRESULT STDMETHODCALLTYPE SetFontOptions(EXpsFontOptions options) override
    {
        return m_inner->SetFontOptions(options);
    }
    HRESULT STDMETHODCALLTYPE GetFontRestriction(EXpsFontRestriction* restriction) override
    {
        *restriction = m_restriction;
        return S_OK;
    }

private:
    ComPtr<IPartFont> m_inner;
    EXpsFontRestriction m_restriction;
};

ComPtr<IUnknown> Resource(host::xps::ResourceKind kind, const std::string& name, const std::string& type,
                          const std::string& bytes)
{
    return host::xps::MakeResourcePart(kind, name, type, host::xps::MakeMemoryContent(bytes), Compression_Normal);
}

constexpr char kPageMarkup[] = R"(<FixedPage xmlns="http://schemas.microsoft.com/xps/2005/06" Width="96" Height="96">
<Canvas><Path Data="M 0,0 L 10,0 10,10 Z" Fill="#FF0000"/></Canvas></FixedPage>)";
constexpr char kDictionaryMarkup[] =
    R"(<ResourceDictionary xmlns="http://schemas.microsoft.com/xps/2005/06" xmlns:x="http://schemas.microsoft.com/xps/2005/06/resourcedictionary-key"><SolidColorBrush x:Key="Red" Color="#FF0000"/></ResourceDictionary>)";

struct Page
{
    ComPtr<host::xps::PagePart> part;
    void Add(const std::string& name, ComPtr<IUnknown> resource) const { part->AddResource(name, std::move(resource)); }
};

Page NewPage()
{
    Page page;
    page.part.Attach(new host::xps::PagePart("/Documents/1/Pages/1.fpage", host::xps::MakeMemoryContent(kPageMarkup),
                                             Compression_Normal, nullptr));
    return page;
}

TEST(OMConvertor, DictionariesComeAfterEveryOtherResource)
{
    using host::xps::ResourceKind;
    Page page = NewPage();
    // The dictionary is met first, yet converted last, with the other three already in the resources.
    page.Add("/Resources/Shared.dict",
             Resource(ResourceKind::ResourceDictionary, "/Resources/Shared.dict",
                      "application/vnd.ms-package.xps-resourcedictionary+xml", kDictionaryMarkup));
    page.Add("/Resources/Font.ttf",
             Resource(ResourceKind::Font, "/Resources/Font.ttf", "application/vnd.ms-opentype", "font bytes"));
    // Content types are compared without regard to case.
    page.Add("/Resources/Picture.png", Resource(ResourceKind::Image, "/Resources/Picture.png", "IMAGE/PNG", "png"));
    page.Add("/Resources/Profile.icc", Resource(ResourceKind::ColorProfile, "/Resources/Profile.icc",
                                                "application/vnd.ms-color.iccprofile", "profile"));

    RecordingFactory factory;
    ComPtr<IOpcFactory> opc;
    ASSERT_EQ(CoCreateInstance(CLSID_OpcFactory, nullptr, CLSCTX_INPROC_SERVER, __uuidof(IOpcFactory),
                               reinterpret_cast<void**>(&opc)),
              S_OK);
    const ComPtr<IXpsOMPage> converted = base::xps::OMConvertor::ConvertFixedPage(page.part.Get(), &factory, opc.Get());
    ASSERT_TRUE(converted);
    EXPECT_EQ(factory.calls, (std::vector<std::string>{"resources", "font 1", "image 2", "profile",
                                                       "dictionary after 1 1 1", "page"}));
    XPS_SIZE size{};
    ASSERT_EQ(converted->GetPageDimensions(&size), S_OK);
    EXPECT_EQ(size.width, 96.0f);
}

TEST(OMConvertor, FontEmbeddingFollowsObfuscationAndRights)
{
    using host::xps::ResourceKind;
    const struct
    {
        const char* contentType;
        bool answersRights;
        EXpsFontRestriction restriction;
        XPS_FONT_EMBEDDING embedding;
    } kCases[] = {
        {"application/vnd.ms-opentype", true, Xps_Restricted_Font_PreviewPrint, XPS_FONT_EMBEDDING_NORMAL},
        {kObfuscatedFontType, false, Xps_Restricted_Font_Installable, XPS_FONT_EMBEDDING_OBFUSCATED},
        {kObfuscatedFontType, true, Xps_Restricted_Font_Editable, XPS_FONT_EMBEDDING_OBFUSCATED},
        {kObfuscatedFontType, true, Xps_Restricted_Font_PreviewPrint, XPS_FONT_EMBEDDING_RESTRICTED},
        {kObfuscatedFontType, true, Xps_Restricted_Font_NoEmbedding, XPS_FONT_EMBEDDING_RESTRICTED},
    };
    ComPtr<IOpcFactory> opc;
    ASSERT_EQ(CoCreateInstance(CLSID_OpcFactory, nullptr, CLSCTX_INPROC_SERVER, __uuidof(IOpcFactory),
                               reinterpret_cast<void**>(&opc)),
              S_OK);
    for (const auto& c : kCases)
    {
        SCOPED_TRACE(std::string(c.contentType) + " " + std::to_string(c.restriction));
        ComPtr<IPartFont> font;
        ASSERT_EQ(Resource(ResourceKind::Font, "/Resources/3F2504E0-4F89-11D3-9A0C-0305E82C3301.odttf", c.contentType,
                           "font bytes")
                      .As(&font),
                  S_OK);
        RestrictedFont restricted(font, c.restriction);
        RecordingFactory factory;
        base::xps::OMConvertor::ConvertFont(c.answersRights ? &restricted : font.Get(), &factory, opc.Get());
        // The pipeline's font bytes are already restored: the stream is never handed on as obfuscated.
        EXPECT_EQ(factory.calls, (std::vector<std::string>{"font " + std::to_string(c.embedding)}));
    }
}

TEST(OMConvertor, AnImageOfAnotherTypeIsAnInvalidArgument)
{
    Page page = NewPage();
    page.Add("/Resources/Picture.gif",
             Resource(host::xps::ResourceKind::Image, "/Resources/Picture.gif", "image/gif", "gif"));
    RecordingFactory factory;
    ComPtr<IOpcFactory> opc;
    ASSERT_EQ(CoCreateInstance(CLSID_OpcFactory, nullptr, CLSCTX_INPROC_SERVER, __uuidof(IOpcFactory),
                               reinterpret_cast<void**>(&opc)),
              S_OK);
    try
    {
        base::xps::OMConvertor::ConvertFixedPage(page.part.Get(), &factory, opc.Get());
        FAIL() << "converted";
    }
    catch (const base::exception::HresultError& error)
    {
        EXPECT_EQ(error.GetHresult(), E_INVALIDARG);
    }
}

}  // namespace
