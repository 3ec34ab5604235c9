// The composers of a document: when sheets are sent, and that a sheet the writer refuses fails the run without
// an exception ever leaving a destructor.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "NupDirectionData.h"
#include "NupDocument.h"
#include "NupLayouts.h"
#include "SheetFixture.h"
#include "exception/Exceptions.h"
#include "utility/SafeCoInit.h"
#include "xps/printschema/MediaSizeTable.h"

namespace
{

using Microsoft::WRL::ComPtr;
using tilecompose::CreateNupDocument;
using tilecompose::NupLayouts;

namespace ps = base::xps::printschema;

class NupDocumentTest : public testing::Test
{
protected:
    std::shared_ptr<tilecompose::INupDocument> MakeDocument(std::uint16_t pagesPerSheet)
    {
        return CreateNupDocument(&media, area, ps::NupDirectionSchema::RightBottom, NupLayouts::Find(pagesPerSheet),
                                 &consumer, false);
    }

    ComPtr<IFixedPage> Page(int number)
    {
        return consumer.MakePage(L"/Documents/1/Pages/" + std::to_wstring(number) + L".fpage",
                                 sheet_testing::MarkedPage(number));
    }

    std::vector<std::vector<int>> SentPages() const
    {
        std::vector<std::vector<int>> pages;
        for (const ComPtr<IFixedPage>& sheet : consumer.sent)
        {
            pages.push_back(sheet_testing::PagesIn(sheet_testing::ReadMarkup(sheet.Get())));
        }
        return pages;
    }

    base::utility::SafeCoInit apartment{COINIT_MULTITHREADED};
    sheet_testing::RecordingConsumer consumer;
    ps::MediaSize media = ps::ProcessTable<ps::MediaSizeTable>().Find(ps::MediaSizeSchema::ISOA4);
    ps::ImageableAreaInfo area{201534, 288534, 4233, 4233, 205767, 292767};
};

TEST_F(NupDocumentTest, ASheetIsSentWhenItIsFullAndTheNextPageComesOrWhenTheDocumentEnds)
{
    auto document = MakeDocument(2);
    for (int number = 1; number <= 4; ++number)
    {
        document->AddPage(Page(number).Get());
    }
    // The second sheet is full but stays open: a page may still come.
    EXPECT_EQ(SentPages(), (std::vector<std::vector<int>>{{1, 2}}));
    document->AddPage(Page(5).Get());
    document->Close();
    EXPECT_EQ(SentPages(), (std::vector<std::vector<int>>{{1, 2}, {3, 4}, {5}}));
    for (const ComPtr<IFixedPage>& sheet : consumer.sent)
    {
        EXPECT_NE(sheet_testing::NameOf(sheet.Get()).find(L"tilecompose__"), std::wstring::npos);
    }
    // Closed is closed: neither a second Close nor the destructor sends anything more.
    document->Close();
    document.reset();
    EXPECT_EQ(consumer.sent.size(), 3u);
}

TEST_F(NupDocumentTest, ARefusedSheetOrPageFailsTheRunAndNoDestructorThrows)
{
    auto twoUp = MakeDocument(2);
    twoUp->AddPage(Page(1).Get());
    consumer.sendResult = E_FAIL;
    EXPECT_THROW(twoUp->Close(), base::exception::HresultError);
    EXPECT_NO_THROW(twoUp.reset());

    auto oneUp = MakeDocument(1);
    EXPECT_THROW(oneUp->AddPage(Page(2).Get()), base::exception::HresultError);

    // A composer dropped with its sheet open, as after a failed run: the failing send is only logged.
    auto dropped = MakeDocument(4);
    dropped->AddPage(Page(3).Get());
    EXPECT_NO_THROW(dropped.reset());
}

}  // namespace
