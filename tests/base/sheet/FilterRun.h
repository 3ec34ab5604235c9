// A layout filter run in this process on parts in memory, as the pipeline would run it: a printer with the
// driver's INI, a user with A4 portrait defaults, and the recording consumer as the next filter.
#pragma once

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <filterpipeline.h>
#include <wrl/client.h>

#include "FakePipeline.h"
#include "SheetFixture.h"

namespace sheet_testing
{

// A print ticket holding the given features (psf, psk, xsi, xsd and ns0000 declared).
std::string TicketOf(const std::string& features);

class FilterRun : public testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;

    // Initialises the filter with the pipeline's objects, runs it on the parts and shuts it down; the answer of
    // StartOperation.
    HRESULT Run(IPrintPipelineFilter* pFilter, std::vector<Microsoft::WRL::ComPtr<IUnknown>> parts);

    // Page `number` of the first document, a MarkedPage.
    Microsoft::WRL::ComPtr<IUnknown> Page(int number);

    RecordingConsumer writer;
    testing_support::FakePropertyBag bag;
    testing_support::FakeCommunicator communicator;
    testing_support::FakeManagerControl control;
    bool shuttingDown = false;  // StartOperation has returned and ShutdownOperation is called

private:
    HANDLE m_printer = nullptr;
    HANDLE m_token = nullptr;
    Microsoft::WRL::ComPtr<IPrintReadStreamFactory> m_factory;
};

}  // namespace sheet_testing
