#include "SheetFixture.h"

#include <atlbase.h>

#include <filesystem>
#include <sstream>

#include "xps/PartName.h"
#include "xps/PartStore.h"
#include "xps/Parts.h"

namespace sheet_testing
{

using Microsoft::WRL::ComPtr;

std::string MarkedPage(int number, float width, float height, const std::string& extraAttributes)
{
    std::ostringstream page;
    page << "<?xml version=\"1.0\" encoding=\"utf-8\"?><FixedPage xmlns=\"http://schemas.microsoft.com/xps/2005/06\" "
            "Width=\""
         << width << "\" Height=\"" << height << "\" xml:lang=\"en\"" << extraAttributes << ">"
         << "<Path Data=\"M 0,0 L 10,0 10,10 Z\" Fill=\"#FF000000\"/>"
         << "<Glyphs FontUri=\"../Resources/Fonts/a.ttf\" FontRenderingEmSize=\"40\" OriginX=\"20\" OriginY=\"60\""
         << " Fill=\"#FF000000\" UnicodeString=\"P" << number << "\"/>"
         << "</FixedPage>";
    return page.str();
}

RecordingConsumer::RecordingConsumer()
    : m_store(host::xps::PartStore::Create(std::filesystem::temp_directory_path().string()))
{
}

RecordingConsumer::~RecordingConsumer() = default;

HRESULT STDMETHODCALLTYPE RecordingConsumer::SendFixedPage(IFixedPage* pPage)
{
    if (FAILED(sendResult))
    {
        return sendResult;
    }
    sent.emplace_back(pPage);
    return S_OK;
}

HRESULT STDMETHODCALLTYPE RecordingConsumer::GetNewEmptyPart(const wchar_t* uri, REFIID riid, void** ppNewObject,
                                                             IPrintWriteStream** ppWriteStream)
{
    return host::xps::MakeEmptyPart(riid, host::xps::Narrow(uri), m_store, ppNewObject, ppWriteStream);
}

ComPtr<IFixedPage> RecordingConsumer::MakePage(const std::wstring& name, const std::string& markup)
{
    ComPtr<IFixedPage> page;
    ComPtr<IPrintWriteStream> stream;
    if (FAILED(GetNewEmptyPart(name.c_str(), __uuidof(IFixedPage), reinterpret_cast<void**>(&page), &stream)))
    {
        return nullptr;
    }
    ULONG written = 0;
    stream->WriteBytes(markup.data(), static_cast<ULONG>(markup.size()), &written);
    stream->Close();
    return page;
}

std::string ReadMarkup(IFixedPage* pPage)
{
    ComPtr<IPrintReadStream> stream;
    if (!pPage || FAILED(pPage->GetStream(&stream)))
    {
        return {};
    }
    std::string markup;
    char buffer[4096];
    for (;;)
    {
        ULONG read = 0;
        BOOL end = FALSE;
        if (FAILED(stream->ReadBytes(buffer, sizeof buffer, &read, &end)) || read == 0)
        {
            break;
        }
        markup.append(buffer, read);
        if (end)
        {
            break;
        }
    }
    return markup;
}

std::wstring NameOf(IFixedPage* pPage)
{
    ATL::CComBSTR uri;
    pPage->GetUri(&uri);
    return uri ? std::wstring(uri.c_str()) : std::wstring();
}

std::vector<std::string> QuotedAfter(const std::string& markup, const std::string& opening)
{
    std::vector<std::string> values;
    for (std::size_t at = markup.find(opening); at != std::string::npos; at = markup.find(opening, at))
    {
        at += opening.size();
        const std::size_t end = markup.find('"', at);
        values.push_back(markup.substr(at, end - at));
    }
    return values;
}

std::vector<int> PagesIn(const std::string& markup)
{
    std::vector<int> pages;
    for (const std::string& number : QuotedAfter(markup, "UnicodeString=\"P"))
    {
        pages.push_back(std::stoi(number));
    }
    return pages;
}

std::vector<std::vector<float>> RenderTransformsIn(const std::string& markup)
{
    std::vector<std::vector<float>> transforms;
    for (const std::string& text : QuotedAfter(markup, "RenderTransform=\""))
    {
        std::vector<float> numbers;
        std::istringstream values(text);
        std::string number;
        while (std::getline(values, number, ','))
        {
            numbers.push_back(std::stof(number));
        }
        transforms.push_back(numbers);
    }
    return transforms;
}

}  // namespace sheet_testing
