/*
 * Drives XpsFilterBase from InitializeFilter through StartOperation to ShutdownOperation, and
 * checks which HRESULT each failure becomes and what the manager control is told. StepFilter
 * replaces Run, Finish and Cleanup with functions the test sets, while the fixture supplies the
 * bag, communicator, streams and control that initialisation takes. Those objects are members of
 * the fixture and the filters are locals of the test, so a filter is gone before the objects it
 * holds references to.
 */
#include <gtest/gtest.h>

#include <functional>

#include <tesklayer/Host.h>

#include "FailingAllocations.h"
#include "FakePipeline.h"
#include "xps/filterpipeline/XpsFilterBase.h"
#include "xps/printschema/PrintSchemaHandler.h"

namespace
{

using Microsoft::WRL::ComPtr;
using namespace testing_support;

// A filter whose steps the test chooses; it records the order in which they ran.
class StepFilter : public base::xps::filterpipeline::XpsFilterBase
{
public:
    std::function<void(StepFilter&)> run = [](StepFilter&) {};
    std::function<void()> finish = [] {};
    std::function<void()> cleanup = [] {};
    std::vector<std::string> steps;

    using XpsFilterBase::GetReader;
    using XpsFilterBase::GetWriter;

protected:
    void Run() override
    {
        // Recorded before the function is called, so that a step that throws still appears in
        // steps.
        steps.emplace_back("run");
        run(*this);
    }
    void Finish() override
    {
        steps.emplace_back("finish");
        finish();
    }
    void Cleanup() override
    {
        steps.emplace_back("cleanup");
        cleanup();
    }
};

class FilterBase : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The printer handle has to be in the bag before InitializeFilter, which fails with
        // ERROR_NOT_FOUND without it.
        tesklayer::PrinterRecord printer;
        printer.dataFile = L"/drivers/tesk/tesk.gpd";
        m_printer = tesklayer::OpenPrinter(printer);
        VARIANT handle{};
        VariantInit(&handle);
        // Carries the handle as a bare pointer: the bag never closes the printer, TearDown does.
        handle.vt = VT_BYREF;
        handle.byref = m_printer;
        bag.AddProperty(L"PrinterHandle", &handle);
        communicator.reader = &reader;
        communicator.writer = &writer;
    }
    // Runs after the test body, when the filters local to it have already been released.
    void TearDown() override { tesklayer::ClosePrinter(m_printer); }

    // A filter object owned by the test, released at its end.
    ComPtr<StepFilter> MakeFilter()
    {
        ComPtr<StepFilter> filter;
        // Attach takes over the reference the new filter starts with; a plain assignment would add
        // a second one that nobody releases.
        filter.Attach(new StepFilter);
        return filter;
    }
    HRESULT Initialize(StepFilter* filter) { return filter->InitializeFilter(&communicator, &bag, &control); }

    FakePropertyBag bag;
    FakeCommunicator communicator;
    FakeManagerControl control;
    MemoryReadStream reader{"input"};
    MemoryWriteStream writer;

private:
    HANDLE m_printer = nullptr;
};

TEST_F(FilterBase, InitializeHoldsOneReferenceEachAndRefusesNulls)
{
    auto filter = MakeFilter();
    EXPECT_EQ(filter->InitializeFilter(nullptr, &bag, &control), E_FAIL);
    EXPECT_EQ(bag.references, 1u);
    ASSERT_EQ(Initialize(filter.Get()), S_OK);
    // Initialising again must give back what the first call took: each count stays at 2, the
    // test's own and the filter's, and does not reach 3.
    ASSERT_EQ(Initialize(filter.Get()), S_OK);
    EXPECT_EQ(bag.references, 2u);
    EXPECT_EQ(control.references, 2u);
    EXPECT_EQ(communicator.references, 2u);
    // A driver without an INI has an empty prefix, stored with its colon.
    EXPECT_EQ(std::wstring(base::xps::printschema::PrintSchemaHandler::GetPrivatePrefix().c_str()), L":");
    filter.Reset();
    EXPECT_EQ(bag.references, 1u);
}

TEST_F(FilterBase, StartBeforeInitializeRunsNothing)
{
    auto filter = MakeFilter();
    EXPECT_EQ(filter->StartOperation(), E_FAIL);
    EXPECT_TRUE(filter->steps.empty());
}

TEST_F(FilterBase, RunFailuresBecomeTheirHresultAndAShutdownRequest)
{
    // An HresultError keeps its own code. bad_alloc is also a std::exception, so its separate
    // result shows that it is told apart from the general case, which gives E_FAIL. A thrown int
    // is no std::exception and gives E_UNEXPECTED.
    const struct
    {
        std::function<void(StepFilter&)> run;
        HRESULT expected;
    } kCases[] = {
        {[](StepFilter&) {}, S_OK},
        {[](StepFilter&) { throw base::exception::HresultError(E_ACCESSDENIED, "f", 1); }, E_ACCESSDENIED},
        {[](StepFilter&) { throw std::bad_alloc(); }, E_OUTOFMEMORY},
        {[](StepFilter&) { throw std::runtime_error("no"); }, E_FAIL},
        {[](StepFilter&) { throw 7; }, E_UNEXPECTED},
    };
    for (const auto& c : kCases)
    {
        // A new control for each row, so that shutdownReasons holds the requests of that run
        // alone.
        FakeManagerControl fresh;
        auto filter = MakeFilter();
        filter->run = c.run;
        ASSERT_EQ(filter->InitializeFilter(&communicator, &bag, &fresh), S_OK);
        EXPECT_EQ(filter->StartOperation(), c.expected);
        // Finish runs even after Run has thrown, and Cleanup is not part of StartOperation.
        EXPECT_EQ(filter->steps, (std::vector<std::string>{"run", "finish"}));
        EXPECT_EQ(fresh.shutdownReasons,
                  FAILED(c.expected) ? std::vector<HRESULT>{c.expected} : std::vector<HRESULT>{});
    }
}

TEST_F(FilterBase, AFailingFinishReplacesTheResultWithoutAShutdownRequest)
{
    auto filter = MakeFilter();
    // Alone, this failure would give E_FAIL and one shutdown request. The empty list below shows
    // that the request is not sent before Finish has run.
    filter->run = [](StepFilter&) { throw std::runtime_error("run"); };
    filter->finish = [] { throw base::exception::HresultError(E_ABORT, "f", 1); };
    ASSERT_EQ(Initialize(filter.Get()), S_OK);
    EXPECT_EQ(filter->StartOperation(), E_ABORT);
    EXPECT_TRUE(control.shutdownReasons.empty());
}

TEST_F(FilterBase, NoExceptionLeavesStartOperationWhenMemoryRunsOut)
{
    // Every step fails for lack of memory (the filter records each step it enters), and so does every log call of
    // the handlers that map the failures: the inner one for Run, the outer one for Finish.
    CapturingLogConsumer log;
    auto filter = MakeFilter();
    ASSERT_EQ(Initialize(filter.Get()), S_OK);
    HRESULT hr = S_OK;
    {
        // Covers StartOperation alone: creating and initialising the filter must succeed first,
        // and the checks wait until allocation works again.
        FailingAllocations noMemory;
        hr = filter->StartOperation();
    }
    EXPECT_EQ(hr, E_OUTOFMEMORY);
    EXPECT_TRUE(control.shutdownReasons.empty());
}

TEST_F(FilterBase, ShutdownReportsTheFinishEvenWhenCleanupFails)
{
    auto filter = MakeFilter();
    filter->cleanup = [] { throw std::runtime_error("cleanup"); };
    ASSERT_EQ(Initialize(filter.Get()), S_OK);
    // The runtime_error from Cleanup becomes E_FAIL, yet FilterFinished has still been called
    // once.
    EXPECT_EQ(filter->ShutdownOperation(), E_FAIL);
    EXPECT_EQ(control.finished, 1);
    filter->cleanup = [] {};
    // Cleanup now succeeds, so the second E_FAIL can only come from FilterFinished.
    control.finishedResult = E_FAIL;
    EXPECT_EQ(filter->ShutdownOperation(), E_FAIL);
    EXPECT_EQ(control.finished, 2);
}

TEST_F(FilterBase, AReaderOfTheWrongKindFailsTheRun)
{
    auto filter = MakeFilter();
    // Starts as a non-null value that is never dereferenced, so that the null found later proves
    // GetWriter cleared it.
    IPrintWriteStream* wrongKind = reinterpret_cast<IPrintWriteStream*>(1);
    IPrintReadStream* rightKind = nullptr;
    filter->run = [&](StepFilter& self)
    {
        // The reader is fetched first and succeeds, so the run fails at the writer with one good
        // reference already handed out.
        self.GetReader(&rightKind);
        self.GetWriter(&wrongKind);
    };
    // The writer offered is a read stream, which does not answer IPrintWriteStream.
    communicator.writer = &reader;
    ASSERT_EQ(Initialize(filter.Get()), S_OK);
    EXPECT_EQ(filter->StartOperation(), E_NOINTERFACE);
    EXPECT_EQ(wrongKind, nullptr);
    EXPECT_EQ(control.shutdownReasons, std::vector<HRESULT>{E_NOINTERFACE});
    ASSERT_NE(rightKind, nullptr);
    // GetReader gave the test a reference of its own; without this release the count below would
    // be 2.
    rightKind->Release();
    // Every reference the failed request took was given back.
    EXPECT_EQ(reader.references, 1u);
}

TEST_F(FilterBase, DriverInfoNeedsTheProperty)
{
    auto filter = MakeFilter();
    // A try block and not EXPECT_THROW, because the message is checked too. The filter has not
    // been initialised yet, which is what makes the call a logic_error.
    try
    {
        filter->GetDriverInfo();
        FAIL();
    }
    catch (const std::logic_error& e)
    {
        EXPECT_TRUE(std::string(e.what()).ends_with(" : invalid function call sequence.\n"));
    }
    bag.DeleteProperty(L"PrinterHandle");
    EXPECT_EQ(Initialize(filter.Get()), HRESULT_FROM_WIN32(ERROR_NOT_FOUND));
}

}  // namespace
