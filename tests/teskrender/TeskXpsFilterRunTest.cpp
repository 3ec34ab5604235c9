// The raster output filter run in this process on parts in memory, for the orders of parts and the failures that
// a real package and a real pipeline never bring about.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <filterpipeline.h>
#include <tesklayer/Host.h>
#include <wrl/client.h>
#include <xpsrassvc.h>

#include "FakeParts.h"
#include "FakePipeline.h"
#include "FilterRun.h"
#include "PrinterStreamReader.h"
#include "TeskXpsFilter.h"

namespace
{

using Microsoft::WRL::ComPtr;
using printschema_testing::MakeDocument;
using printschema_testing::MakePage;
using printschema_testing::MakeSequence;
using sheet_testing::TicketOf;

constexpr DWORD kJobId = 7;

const std::string kCollatedTwoCopies = TicketOf(
    "<psf:Feature name=\"psk:JobCollateAllDocuments\"><psf:Option name=\"psk:Collated\"/></psf:Feature>"
    "<psf:ParameterInit name=\"psk:JobCopiesAllDocuments\"><psf:Value xsi:type=\"xsd:integer\">2</psf:Value>"
    "</psf:ParameterInit>");

// A rasterization factory that the pipeline offers for a limited number of chains: the property's object stops
// answering the factory's interface after that, as if the service had gone. It draws nothing.
class DwindlingRasterizationFactory final : public printschema_testing::Counted<IXpsRasterizationFactory>
{
public:
    explicit DwindlingRasterizationFactory(int chains) : m_chainsLeft(chains) {}

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** ppv) override
    {
        if (ppv && riid == __uuidof(IXpsRasterizationFactory) && m_chainsLeft-- <= 0)
        {
            *ppv = nullptr;
            return E_NOINTERFACE;
        }
        return Counted::QueryInterface(riid, ppv);
    }
    HRESULT STDMETHODCALLTYPE CreateRasterizer(IXpsOMPage*, FLOAT, XPSRAS_RENDERING_MODE, XPSRAS_RENDERING_MODE,
                                               IXpsRasterizer**) override
    {
        return E_NOTIMPL;
    }

private:
    int m_chainsLeft;
};

// The layout filters' run in this process, with the spooler's record of the job that the raster filter asks for
// its document and user names, and a byte stream as the next filter.
class TeskXpsFilterRun : public sheet_testing::FilterRun
{
protected:
    void SetUp() override
    {
        FilterRun::SetUp();
        auto* const printer = static_cast<HANDLE>(bag.values[L"PrinterHandle"].byref);
        tesklayer::JobRecord job;
        job.jobId = kJobId;
        job.printerName = L"TESK";
        job.userName = L"ann";
        job.document = L"job";
        tesklayer::AddJob(printer, job);
        VARIANT value{};
        VariantInit(&value);
        value.vt = VT_UI4;
        value.ulVal = kJobId;
        bag.AddProperty(L"PrintJobId", &value);
    }

    // Offers a rasterization factory that serves this many chains.
    void OfferRasterization(int chains)
    {
        ComPtr<IUnknown> factory;
        factory.Attach(static_cast<IXpsRasterizationFactory*>(new DwindlingRasterizationFactory(chains)));
        VARIANT value{};
        VariantInit(&value);
        value.vt = VT_UNKNOWN;
        value.punkVal = factory.Get();
        bag.AddProperty(L"MS_IXpsRasterizationFactory", &value);
    }

    // Runs a new raster filter on the parts as the pipeline does; the answer of StartOperation.
    HRESULT RunRasterFilter(std::vector<ComPtr<IUnknown>> parts)
    {
        const ComPtr<IXpsDocumentProvider> provider = printschema_testing::MakeProvider(std::move(parts));
        communicator.reader = provider.Get();
        communicator.writer = &output;
        ComPtr<IPrintPipelineFilter> filter;
        filter.Attach(new teskrender::TeskXpsFilter());
        EXPECT_EQ(filter->InitializeFilter(&communicator, &bag, &control), S_OK);
        const HRESULT hr = filter->StartOperation();
        EXPECT_EQ(filter->ShutdownOperation(), S_OK);
        return hr;
    }

    testing_support::MemoryWriteStream output;
    testing_support::CapturingLogConsumer log;
};

TEST_F(TeskXpsFilterRun, APageBeforeAnyDocumentFindsNoChain)
{
    OfferRasterization(1);
    EXPECT_TRUE(FAILED(RunRasterFilter({MakeSequence(std::nullopt), MakePage(std::nullopt)})));
    EXPECT_TRUE(log.Contains("Raster filter is not initialized.")) << testing::PrintToString(log.lines);
    EXPECT_EQ(output.bytes, "");
    EXPECT_TRUE(output.closed);
}

TEST_F(TeskXpsFilterRun, AChainThatCannotBeBuiltLeavesNoSourceForTheHeldBackPages)
{
    // The first document holds its page back for two collated copies; the second document's chain cannot be
    // built. The old chain is gone by then, so the replay at the end of the job must find no chain at all rather
    // than the first document's source, and the stream keeps the first document's job, ended once.
    OfferRasterization(1);
    EXPECT_TRUE(
        FAILED(RunRasterFilter({MakeSequence(kCollatedTwoCopies), MakeDocument(std::nullopt),
                                MakePage(std::nullopt, L"/Documents/1/Pages/1.fpage"), MakeDocument(std::nullopt)})));
    EXPECT_TRUE(log.Contains("QueryInterface failed.")) << testing::PrintToString(log.lines);
    EXPECT_TRUE(log.Contains("Raster filter is not initialized.")) << testing::PrintToString(log.lines);
    const std::vector<teskrender::testing::PrinterJob> jobs = teskrender::testing::ReadPrinterStream(output.bytes);
    ASSERT_EQ(jobs.size(), 1u);
    EXPECT_TRUE(jobs[0].pages.empty());
    EXPECT_TRUE(output.closed);
}

}  // namespace
