// Pages in memory for the tests of sheets: source pages with the markup a test gives them, and a document consumer
// that makes real page parts and records what is sent to it.
#pragma once

#include <functional>

#include <memory>
#include <string>
#include <vector>

#include <filterpipeline.h>
#include <wrl/client.h>

#include "FakePipeline.h"

namespace host::xps
{
class PartStore;
}

namespace sheet_testing
{

// A FixedPage of the given size whose content names it: a Glyphs element with UnicodeString "Pn" and a relative
// font reference, so that a test can tell which page reached a sheet.
std::string MarkedPage(int number, float width = 816, float height = 1056, const std::string& extraAttributes = "");

class RecordingConsumer final : public testing_support::FakeObject<IXpsDocumentConsumer>
{
public:
    RecordingConsumer();
    ~RecordingConsumer();

    HRESULT STDMETHODCALLTYPE SendXpsUnknown(IUnknown*) override { return S_OK; }
    HRESULT STDMETHODCALLTYPE SendXpsDocument(IXpsDocument*) override { return S_OK; }
    HRESULT STDMETHODCALLTYPE SendFixedDocumentSequence(IFixedDocumentSequence*) override { return S_OK; }
    HRESULT STDMETHODCALLTYPE SendFixedDocument(IFixedDocument*) override { return S_OK; }
    HRESULT STDMETHODCALLTYPE SendFixedPage(IFixedPage* pPage) override;
    HRESULT STDMETHODCALLTYPE CloseSender() override
    {
        ++closeCount;
        if (onClose)
        {
            onClose();
        }
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE GetNewEmptyPart(const wchar_t* uri, REFIID riid, void** ppNewObject,
                                              IPrintWriteStream** ppWriteStream) override;

    // A page part of that name holding the markup, as a previous filter would send it.
    Microsoft::WRL::ComPtr<IFixedPage> MakePage(const std::wstring& name, const std::string& markup);

    std::vector<Microsoft::WRL::ComPtr<IFixedPage>> sent;
    HRESULT sendResult = S_OK;
    int closeCount = 0;
    std::function<void()> onClose;  // called at every CloseSender

private:
    std::shared_ptr<host::xps::PartStore> m_store;
};

// The page's markup and its part name.
std::string ReadMarkup(IFixedPage* pPage);
std::wstring NameOf(IFixedPage* pPage);

// Every text between the opening (which ends in a quote) and the next quote, in order.
std::vector<std::string> QuotedAfter(const std::string& markup, const std::string& opening);

// The page numbers ("Pn" of MarkedPage) in the order they appear in the markup.
std::vector<int> PagesIn(const std::string& markup);

// The six numbers of every RenderTransform in the markup, in order.
std::vector<std::vector<float>> RenderTransformsIn(const std::string& markup);

}  // namespace sheet_testing
