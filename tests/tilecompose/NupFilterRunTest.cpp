// The filter driven in this process through its pipeline interface, where a test can make the writer refuse
// what it is sent: every refusal, and a page that comes before any document, fails the run.
#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <tesklayer/Host.h>

#include "FakeParts.h"
#include "FakePipeline.h"
#include "NumberedJob.h"
#include "NupXpsFilter.h"
#include "SheetFixture.h"

namespace
{

using Microsoft::WRL::ComPtr;
using printschema_testing::MakeDocument;
using printschema_testing::MakeSequence;
using printschema_testing::MakeXpsDocument;

// The user's defaults: A4 portrait.
const std::string kUserTicket = tilecompose_testing::TicketOf(
    "<psf:Feature name=\"psk:PageMediaSize\"><psf:Option name=\"psk:ISOA4\">"
    "<psf:ScoredProperty name=\"psk:MediaSizeWidth\"><psf:Value xsi:type=\"xsd:integer\">210000</psf:Value>"
    "</psf:ScoredProperty><psf:ScoredProperty name=\"psk:MediaSizeHeight\"><psf:Value xsi:type=\"xsd:integer\">"
    "297000</psf:Value></psf:ScoredProperty></psf:Option></psf:Feature>"
    "<psf:Feature name=\"psk:PageOrientation\"><psf:Option name=\"psk:Portrait\"/></psf:Feature>");

// Plays the pipeline around the filter: the property bag, the reader and writer it gets from the
// communicator, and the control it reports to. Run may be called several times in one test, but
// the fakes keep their state between the calls.
class NupFilterRun : public testing::Test
{
protected:
    // Fills the bag before any Run, because InitializeFilter is handed it there. The printer
    // handle travels as a bare pointer and the user token as an integer, so both must stay open
    // until TearDown.
    void SetUp() override
    {
        tesklayer::PrinterRecord record;
        record.dataFile = L"/drivers/tesk/tesk.gpd";
        m_printer = tesklayer::OpenPrinter(record);
        m_token = tesklayer::CreateUserToken(L"ann");
        AddValue(L"PrinterHandle", VT_BYREF, [&](VARIANT& v) { v.byref = m_printer; });
        AddValue(L"PrinterName", VT_BSTR, [](VARIANT& v) { v.bstrVal = SysAllocString(L"Tesk Printer"); });
        AddValue(L"UserSecurityToken", VT_UI8,
                 [&](VARIANT& v) { v.ullVal = reinterpret_cast<std::uintptr_t>(m_token); });
        m_factory = printschema_testing::MakeStreamFactory(kUserTicket);
        AddValue(L"PerUserPrintTicket", VT_UNKNOWN, [&](VARIANT& v) { v.punkVal = m_factory.Get(); });
    }
    void TearDown() override
    {
        tesklayer::CloseUserToken(m_token);
        tesklayer::ClosePrinter(m_printer);
    }

    // Runs the filter on the parts; the answer of StartOperation.
    HRESULT Run(std::vector<ComPtr<IUnknown>> parts)
    {
        ComPtr<IXpsDocumentProvider> provider = printschema_testing::MakeProvider(std::move(parts));
        communicator.reader = provider.Get();
        communicator.writer = &writer;
        ComPtr<tilecompose::NupXpsFilter> filter;
        // Attach adds no reference, so the ComPtr takes over the one the object is created with.
        filter.Attach(new tilecompose::NupXpsFilter);
        EXPECT_EQ(filter->InitializeFilter(&communicator, &bag, &control), S_OK);
        // The flag is true only from the return of StartOperation on, which lets an onClose
        // callback tell whether the writer was closed during the run or after its result was
        // known. It is cleared here because an earlier Run leaves it set.
        shuttingDown = false;
        const HRESULT hr = filter->StartOperation();
        shuttingDown = true;
        // Shutdown has to succeed after a failed run too.
        EXPECT_EQ(filter->ShutdownOperation(), S_OK);
        return hr;
    }

    // The writer doubles as the factory of the source pages. All of them are named as pages of
    // document 1.
    ComPtr<IUnknown> Page(int number)
    {
        return writer.MakePage(L"/Documents/1/Pages/" + std::to_wstring(number) + L".fpage",
                               sheet_testing::MarkedPage(number));
    }

    // Only the sequence part, with the N-up ticket on it. Tests put it after the XPS document and
    // before the first fixed document.
    static ComPtr<IUnknown> Job(int pagesPerSheet)
    {
        return MakeSequence(tilecompose_testing::TicketOf(tilecompose_testing::NupFeatures(pagesPerSheet)));
    }

    sheet_testing::RecordingConsumer writer;
    testing_support::FakePropertyBag bag;
    testing_support::FakeCommunicator communicator;
    testing_support::FakeManagerControl control;
    bool shuttingDown = false;  // StartOperation has returned and ShutdownOperation is called

private:
    void AddValue(const wchar_t* name, VARTYPE type, const std::function<void(VARIANT&)>& fill)
    {
        VARIANT value{};
        VariantInit(&value);
        value.vt = type;
        fill(value);
        bag.AddProperty(name, &value);
        // The string was allocated for this call and is freed here, after the bag has been given
        // it. A VT_UNKNOWN value must not be cleared: it borrows the reference of m_factory, and
        // VariantClear would release it.
        if (type == VT_BSTR)
        {
            VariantClear(&value);
        }
    }

    HANDLE m_printer = nullptr;
    HANDLE m_token = nullptr;
    // Keeps the stream factory alive for the whole test, since SetUp puts its bare pointer into
    // the bag's value.
    ComPtr<IPrintReadStreamFactory> m_factory;
};

// Page 3 leaves its sheet half full, so that sheet shows that the end of the job sends what is
// still open. A good run gives the control no reason to shut down.
TEST_F(NupFilterRun, SendsTheSheetsOfAJob)
{
    EXPECT_EQ(Run({MakeXpsDocument(), Job(2), MakeDocument(std::nullopt), Page(1), Page(2), Page(3)}), S_OK);
    std::vector<std::vector<int>> sheets;
    for (const ComPtr<IFixedPage>& sheet : writer.sent)
    {
        sheets.push_back(sheet_testing::PagesIn(sheet_testing::ReadMarkup(sheet.Get())));
    }
    EXPECT_EQ(sheets, (std::vector<std::vector<int>>{{1, 2}, {3}}));
    EXPECT_TRUE(control.shutdownReasons.empty());
}

TEST_F(NupFilterRun, EveryRefusalAndAPageBeforeAnyDocumentFailTheRun)
{
    // In the second row the refusal meets the page itself, in the third it comes only when the
    // job's end sends the half-filled sheet.
    const struct
    {
        const char* what;
        int pagesPerSheet;
        bool withDocument;
        HRESULT sendResult;
        const char* logged;
    } kRuns[] = {
        {"a page before any document", 2, false, S_OK, "A FixedPage came before any FixedDocument."},
        {"a refused page at one per sheet", 1, true, E_ACCESSDENIED, ""},
        {"the last sheet refused at the job's end", 2, true, E_ACCESSDENIED, ""},
    };
    // Writer and control are shared by all rows, so each row sets the answer and clears the
    // reasons anew. The log is captured afresh, so that a message from an earlier row cannot
    // satisfy a later one.
    for (const auto& run : kRuns)
    {
        testing_support::CapturingLogConsumer log;
        writer.sendResult = run.sendResult;
        control.shutdownReasons.clear();
        std::vector<ComPtr<IUnknown>> parts{MakeXpsDocument(), Job(run.pagesPerSheet)};
        if (run.withDocument)
        {
            parts.push_back(MakeDocument(std::nullopt));
        }
        parts.push_back(Page(1));
        const HRESULT hr = Run(parts);
        EXPECT_TRUE(FAILED(hr)) << run.what;
        // A refusal by the writer must come back as the very same code. The page without a
        // document fails inside the filter, and there any failure code will do.
        if (run.sendResult != S_OK)
        {
            EXPECT_EQ(hr, run.sendResult) << run.what;
        }
        EXPECT_TRUE(log.Contains(run.logged)) << run.what;
    }
}

TEST_F(NupFilterRun, AFailedRunSendsNoPartSheetAndClosesTheWriterOnlyOnceTheFailureIsKnown)
{
    // Page 2 cannot be placed while the sheet holding page 1 is open. Sent, or with the writer closed, before the
    // failure reaches the pipeline, that sheet would tell the next filter that the job ended whole.
    std::vector<bool> knownWhenClosed;
    // The failure counts as known once StartOperation has returned or the control has been given a
    // reason.
    writer.onClose = [&] { knownWhenClosed.push_back(shuttingDown || !control.shutdownReasons.empty()); };
    const ComPtr<IUnknown> unplaceable =
        writer.MakePage(L"/Documents/1/Pages/2.fpage", sheet_testing::MarkedPage(2, 0, 0));
    EXPECT_TRUE(FAILED(Run({MakeXpsDocument(), Job(2), MakeDocument(std::nullopt), Page(1), unplaceable})));
    EXPECT_TRUE(writer.sent.empty());
    // One element, and true: the writer is closed exactly once, and not too early.
    EXPECT_EQ(knownWhenClosed, std::vector<bool>{true});
}

}  // namespace
