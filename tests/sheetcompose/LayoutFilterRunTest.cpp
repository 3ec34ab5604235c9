// The filter in this process, on parts in memory: the failures that must fail the run.
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "FakeParts.h"
#include "FilterRun.h"
#include "LayoutXpsFilter.h"

namespace
{

using Microsoft::WRL::ComPtr;
using printschema_testing::MakeDocument;
using printschema_testing::MakeSequence;
using printschema_testing::MakeXpsDocument;
using sheet_testing::TicketOf;

// The booklet option comes with two-sided printing, since a one-sided ticket asks for no booklet.
// The prefixes are not declared here, so the text is only good inside a ticket root that does so.
const std::string kBooklet =
    "<psf:Feature name=\"psk:JobDuplexAllDocumentsContiguously\"><psf:Option name=\"psk:TwoSidedLongEdge\"/>"
    "</psf:Feature><psf:Feature name=\"ns0000:JobBooklet\"><psf:Option name=\"ns0000:ON\"/></psf:Feature>";

class LayoutFilterRun : public sheet_testing::FilterRun
{
protected:
    // Each run gets a new filter, while the writer and the control belong to the fixture and carry
    // over from run to run. Attach takes over the reference that new already holds; assigning the
    // pointer would add a second one and leak the filter.
    HRESULT Run(std::vector<ComPtr<IUnknown>> parts)
    {
        ComPtr<sheetcompose::LayoutXpsFilter> filter;
        filter.Attach(new sheetcompose::LayoutXpsFilter);
        return FilterRun::Run(filter.Get(), std::move(parts));
    }
};

// Three pages fill up to four entries, so two sides: page 1 beside an empty half, then 3 and 2.
TEST_F(LayoutFilterRun, ABookletIsImposedAtTheEnd)
{
    EXPECT_EQ(Run({MakeXpsDocument(), MakeSequence(TicketOf(kBooklet)), MakeDocument(std::nullopt), Page(1), Page(2),
                   Page(3)}),
              S_OK);
    ASSERT_EQ(writer.sent.size(), 2u);
    EXPECT_EQ(sheet_testing::PagesIn(sheet_testing::ReadMarkup(writer.sent[0].Get())), (std::vector<int>{1}));
    EXPECT_EQ(sheet_testing::PagesIn(sheet_testing::ReadMarkup(writer.sent[1].Get())), (std::vector<int>{3, 2}));
}

TEST_F(LayoutFilterRun, EveryRefusalAndAPageBeforeAnyDocumentFailTheRun)
{
    // In the last run the page is collected rather than sent, so the refusal first shows when the
    // sides go out at the end.
    const struct
    {
        const char* what;
        std::string job;
        bool withDocument;
        HRESULT sendResult;
        const char* logged;
    } kRuns[] = {
        {"a page before any document", "", false, S_OK, "A FixedPage came before any FixedDocument."},
        {"a refused page", "", true, E_ACCESSDENIED, ""},
        {"the booklet's sides refused at the job's end", kBooklet, true, E_ACCESSDENIED, ""},
    };
    // The writer is closed only once the failure is known, by a shutdown request or by StartOperation's answer:
    // closed before, it would tell the next filter that the job ended whole.
    std::vector<bool> knownWhenClosed;
    // Evaluated at the moment of closing, since the order of the two events cannot be told after
    // the run.
    writer.onClose = [&] { knownWhenClosed.push_back(shuttingDown || !control.shutdownReasons.empty()); };
    for (const auto& run : kRuns)
    {
        testing_support::CapturingLogConsumer log;
        writer.sendResult = run.sendResult;
        // The reasons of the previous run would make the failure look known from the start.
        control.shutdownReasons.clear();
        knownWhenClosed.clear();
        std::vector<ComPtr<IUnknown>> parts{MakeXpsDocument(), MakeSequence(TicketOf(run.job))};
        if (run.withDocument)
        {
            parts.push_back(MakeDocument(std::nullopt));
        }
        parts.push_back(Page(1));
        const HRESULT hr = Run(parts);
        EXPECT_TRUE(FAILED(hr)) << run.what;
        // A refused send must come back as the very same HRESULT; the run without a document only
        // has to fail.
        if (run.sendResult != S_OK)
        {
            EXPECT_EQ(hr, run.sendResult) << run.what;
        }
        EXPECT_TRUE(log.Contains(run.logged)) << run.what;
        // Without this, a writer that was never closed would pass the count below.
        EXPECT_FALSE(knownWhenClosed.empty()) << run.what;
        EXPECT_EQ(std::count(knownWhenClosed.begin(), knownWhenClosed.end(), false), 0) << run.what;
    }
}

}  // namespace
