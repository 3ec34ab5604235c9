// Blank pages and new page parts: the markup of a blank page, its name and its ticket.
#include <map>
#include <set>
#include <stdexcept>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "RewriteFixture.h"
#include "exception/Exceptions.h"
#include "xps/pagerewrite/BlankFixedPageCreator.h"
#include "xps/pagerewrite/BlankPageBuildSaxHandler.h"
#include "xps/pagerewrite/XpsUtility.h"

namespace rewrite_testing
{
namespace
{

using Microsoft::WRL::ComPtr;
using testing_support::FakeObject;

const char kSource[] =
    "<FixedPage xmlns=\"http://schemas.microsoft.com/xps/2005/06\" Width=\"816\" Height=\"1056\" xml:lang=\"en-US\">"
    "<FixedPage.Resources><ResourceDictionary/></FixedPage.Resources><Path Data=\"M 0,0\"/>"
    "<Glyphs UnicodeString=\"x\"/></FixedPage>";

HandlerFactory BlankHandler()
{
    return [](std::ostream* pStream)
    {
        ComPtr<ISAXContentHandler> pHandler;
        pHandler.Attach(new base::xps::BlankPageBuildSaxHandler(pStream));
        return pHandler;
    };
}

TEST(BlankPage, KeepsOnlyThePageElementWithItsAttributesInSourceOrder)
{
    EXPECT_EQ(Rewrite(kSource, BlankHandler()),
              std::string(kDeclaration) +
                  "<FixedPage xmlns=\"http://schemas.microsoft.com/xps/2005/06\" Width=\"816\" "
                  "Height=\"1056\" xml:lang=\"en-US\"></FixedPage>");
}

class FakeTicket final : public FakeObject<IPartPrintTicket>
{
public:
    HRESULT STDMETHODCALLTYPE GetUri(BSTR*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE GetStream(IPrintReadStream**) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE GetPartCompression(EXpsCompressionOptions*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE SetPartCompression(EXpsCompressionOptions) override { return E_NOTIMPL; }
};

// A page over markup in memory, whose ticket answer the test chooses.
class FakePage final : public FakeObject<IFixedPage>
{
public:
    explicit FakePage(std::string markup) : source(std::move(markup)) {}

    HRESULT STDMETHODCALLTYPE GetUri(BSTR*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE GetStream(IPrintReadStream** ppStream) override
    {
        source.position = 0;
        source.AddRef();
        *ppStream = &source;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE GetPartCompression(EXpsCompressionOptions*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE SetPartCompression(EXpsCompressionOptions) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE GetPrintTicket(IPartPrintTicket** ppTicket) override
    {
        *ppTicket = nullptr;
        if (SUCCEEDED(ticketAnswer) && pTicket)
        {
            pTicket->AddRef();
            *ppTicket = pTicket;
        }
        return ticketAnswer;
    }
    HRESULT STDMETHODCALLTYPE GetPagePart(const wchar_t*, IUnknown**) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE GetWriteStream(IPrintWriteStream** ppStream) override
    {
        target.AddRef();
        *ppStream = &target;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE SetPrintTicket(IPartPrintTicket* pNew) override
    {
        ++ticketsSet;
        pTicket = pNew;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE SetPagePart(IUnknown*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE DeleteResource(const wchar_t*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE GetXpsPartIterator(IXpsPartIterator**) override { return E_NOTIMPL; }

    testing_support::MemoryReadStream source;
    testing_support::MemoryWriteStream target;
    HRESULT ticketAnswer = HRESULT_FROM_WIN32(ERROR_NOT_FOUND);
    IPartPrintTicket* pTicket = nullptr;
    int ticketsSet = 0;
};

// Hands out pages that the test keeps, and records the names asked for.
class FakeConsumer final : public FakeObject<IXpsDocumentConsumer>
{
public:
    HRESULT STDMETHODCALLTYPE SendXpsUnknown(IUnknown*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE SendXpsDocument(IXpsDocument*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE SendFixedDocumentSequence(IFixedDocumentSequence*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE SendFixedDocument(IFixedDocument*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE SendFixedPage(IFixedPage*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE CloseSender() override { return S_OK; }
    HRESULT STDMETHODCALLTYPE GetNewEmptyPart(const wchar_t* uri, REFIID riid, void** ppNewObject,
                                              IPrintWriteStream** ppWriteStream) override
    {
        names.emplace_back(uri);
        if (riid != __uuidof(IFixedPage))
        {
            return E_NOINTERFACE;
        }
        pages.push_back(std::make_unique<FakePage>(""));
        pages.back()->AddRef();
        *ppNewObject = static_cast<IFixedPage*>(pages.back().get());
        return pages.back()->GetWriteStream(ppWriteStream);
    }

    std::vector<std::wstring> names;
    std::vector<std::unique_ptr<FakePage>> pages;
};

TEST(BlankPage, IsWrittenIntoANewMarkedPartAndSharesTheSourceTicket)
{
    FakeTicket ticket;
    FakePage source(kSource);
    source.ticketAnswer = S_OK;
    source.pTicket = &ticket;
    FakeConsumer consumer;
    const ComPtr<IFixedPage> blank = base::xps::CreateBlankFixedPage(&consumer, &source);
    ASSERT_EQ(consumer.pages.size(), 1u);
    FakePage& made = *consumer.pages[0];
    EXPECT_EQ(blank.Get(), static_cast<IFixedPage*>(&made));
    EXPECT_TRUE(made.target.closed);
    EXPECT_EQ(made.target.bytes.find("<Path"), std::string::npos);
    EXPECT_EQ(made.pTicket, &ticket);
    EXPECT_EQ(consumer.names[0].rfind(L"/BlankPage_page__", 0), 0u) << "the marker and the counter's underscore";
}

TEST(BlankPage, TakesOnlyAMissingTicketForNone)
{
    const struct
    {
        HRESULT answer;
        bool fails;
    } kAnswers[] = {
        {HRESULT_FROM_WIN32(ERROR_NOT_FOUND), false},
        {E_ACCESSDENIED, true},
        {E_OUTOFMEMORY, true},
    };
    for (const auto& answer : kAnswers)
    {
        FakePage source(kSource);
        source.ticketAnswer = answer.answer;
        FakeConsumer consumer;
        if (answer.fails)
        {
            EXPECT_THROW(base::xps::CreateBlankFixedPage(&consumer, &source), base::exception::HresultError);
        }
        else
        {
            base::xps::CreateBlankFixedPage(&consumer, &source);
            EXPECT_EQ(consumer.pages.at(0)->ticketsSet, 0);
        }
    }
}

TEST(NewParts, NumbersAreSharedByEveryPrefix)
{
    FakeConsumer consumer;
    ComPtr<IFixedPage> page;
    ComPtr<IPrintWriteStream> stream;
    base::xps::XpsUtility::CreateFixedPage(&consumer, L"/BlankPage_page_", &page, &stream);
    base::xps::XpsUtility::CreateFixedPage(&consumer, L"/BlankPage_page_", &page, &stream);
    base::xps::XpsUtility::CreateFixedPage(&consumer, L"/Booklet_page", &page, &stream);
    ASSERT_EQ(consumer.names.size(), 3u);
    const std::wstring first = consumer.names[0];
    const unsigned long n = std::stoul(first.substr(first.rfind(L'_') + 1));
    EXPECT_EQ(consumer.names[1], L"/BlankPage_page__" + std::to_wstring(n + 1) + L".xaml");
    EXPECT_EQ(consumer.names[2], L"/Booklet_page_" + std::to_wstring(n + 2) + L".xaml");
}

TEST(NewParts, NumbersAreSharedByEveryThread)
{
    // Filters of one library run on threads of their own; no two of them may be handed the same number.
    constexpr int kThreads = 8;
    constexpr int kNumbersEach = 2000;
    std::vector<std::vector<std::uint32_t>> taken(kThreads);
    std::vector<std::thread> threads;
    for (auto& numbers : taken)
    {
        threads.emplace_back(
            [&numbers]
            {
                for (int i = 0; i < kNumbersEach; ++i)
                {
                    numbers.push_back(base::xps::XpsUtility::NextPartNumber());
                }
            });
    }
    for (std::thread& thread : threads)
    {
        thread.join();
    }
    std::set<std::uint32_t> distinct;
    for (const auto& numbers : taken)
    {
        distinct.insert(numbers.begin(), numbers.end());
    }
    EXPECT_EQ(distinct.size(), static_cast<std::size_t>(kThreads * kNumbersEach));
}

TEST(NewParts, CopyingPartsNeedsBothPages)
{
    FakePage page(kSource);
    EXPECT_EQ(base::xps::CopyFixedPageParts(&page, nullptr), E_POINTER);
    EXPECT_EQ(base::xps::CopyFixedPageParts(nullptr, &page), E_POINTER);
}

}  // namespace
}  // namespace rewrite_testing
