// Booklets and posters written through real page parts: which source page reaches which sheet side, cell or tile.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "BookletLayout.h"
#include "LayoutFeatures.h"
#include "PosterDocument.h"
#include "SheetFixture.h"
#include "xps/printschema/MediaSizeTable.h"

namespace
{

namespace ps = base::xps::printschema;
using Microsoft::WRL::ComPtr;
using namespace sheetcompose;
using sheet_testing::RecordingConsumer;

const ps::MediaSize& A4()
{
    return ps::ProcessTable<ps::MediaSizeTable>().Find(ps::MediaSizeSchema::ISOA4);
}

// A4 with the layer's margins of 4233 micrometres.
ps::ImageableAreaInfo A4Area()
{
    return ps::ImageableAreaInfo{210000 - 2 * 4233, 297000 - 2 * 4233, 4233, 4233, 210000 - 4233, 297000 - 4233};
}

constexpr int kEmpty = 0;
constexpr float kA4HalfHeight = 561.26f;

// What a sheet side shows: the page in its top half and the page in its bottom half (kEmpty for none).
struct Side
{
    int top;
    int bottom;
    friend bool operator==(const Side&, const Side&) = default;
};

std::ostream& operator<<(std::ostream& out, const Side& side)
{
    return out << "{" << side.top << ", " << side.bottom << "}";
}

// The pages of each side, each put into the half where the centre of its Canvas lands.
std::vector<Side> SidesOf(const RecordingConsumer& consumer, float pageWidth, float pageHeight)
{
    std::vector<Side> sides;
    for (const ComPtr<IFixedPage>& sent : consumer.sent)
    {
        const std::string markup = sheet_testing::ReadMarkup(sent.Get());
        const std::vector<int> pages = sheet_testing::PagesIn(markup);
        const auto transforms = sheet_testing::RenderTransformsIn(markup);
        Side side{kEmpty, kEmpty};
        for (std::size_t i = 0; i < pages.size() && i < transforms.size(); ++i)
        {
            const std::vector<float>& m = transforms[i];
            const float centreY = pageWidth / 2 * m[1] + pageHeight / 2 * m[3] + m[5];
            (centreY < kA4HalfHeight ? side.top : side.bottom) = pages[i];
        }
        sides.push_back(side);
    }
    return sides;
}

std::vector<Side> Booklet(int pageCount, int bindDirection, RecordingConsumer& consumer)
{
    BookletLayout layout;
    for (int page = 1; page <= pageCount; ++page)
    {
        layout.AddPage(consumer.MakePage(L"/Documents/1/Pages/" + std::to_wstring(page) + L".fpage",
                                         sheet_testing::MarkedPage(page)));
    }
    layout.Finish(A4(), A4Area(), bindDirection, &consumer);
    // Every side but the last has gone out; the last goes with Clear.
    EXPECT_EQ(consumer.sent.size(), layout.GetEntryCount() / 2 - 1);
    layout.Clear();
    return SidesOf(consumer, 816, 1056);
}

TEST(Booklet, SidesCarryThePagesInFoldingOrder)
{
    const struct
    {
        int pages;
        std::vector<Side> leftTop;
    } kBooklets[] = {
        {1, {{1, kEmpty}, {kEmpty, kEmpty}}},
        {6, {{1, kEmpty}, {kEmpty, 2}, {3, 6}, {5, 4}}},
        {8, {{1, 8}, {7, 2}, {3, 6}, {5, 4}}},
    };
    for (const auto& booklet : kBooklets)
    {
        RecordingConsumer leftTop;
        EXPECT_EQ(Booklet(booklet.pages, ps::BookletBindDirectionSchema::LEFTTOP, leftTop), booklet.leftTop)
            << booklet.pages << " pages";
        // Bound at the right, every side is the mirror image: its first entry in the bottom half.
        std::vector<Side> mirrored;
        for (const Side& side : booklet.leftTop)
        {
            mirrored.push_back({side.bottom, side.top});
        }
        RecordingConsumer rightBottom;
        EXPECT_EQ(Booklet(booklet.pages, ps::BookletBindDirectionSchema::RIGHTBOTTOM, rightBottom), mirrored)
            << booklet.pages << " pages, bound right";
    }
}

TEST(Booklet, AnEmptySideGoesOutAsABlankPageAndResourcesFollowTheirPages)
{
    RecordingConsumer consumer;
    Booklet(1, ps::BookletBindDirectionSchema::LEFTTOP, consumer);
    ASSERT_EQ(consumer.sent.size(), 2u);
    // "sheetcompose_" + "_" + the part number + ".xaml", rooted at the package's root.
    std::wstring first = sheet_testing::NameOf(consumer.sent[0].Get());
    if (first.starts_with(L"/"))
    {
        first.erase(0, 1);
    }
    EXPECT_TRUE(first.starts_with(L"sheetcompose__") && first.ends_with(L".xaml"))
        << std::string(first.begin(), first.end());
    EXPECT_NE(sheet_testing::NameOf(consumer.sent[1].Get()).find(L"/BlankPage_page_"), std::wstring::npos);
    const std::string markup = sheet_testing::ReadMarkup(consumer.sent[0].Get());
    EXPECT_NE(markup.find("FontUri=\"/Documents/1/Resources/Fonts/a.ttf\""), std::string::npos);
    EXPECT_EQ(markup.find("Width=\"816"), std::string::npos) << "the source's size reached the sheet";
}

TEST(Booklet, TheLastSideFailsWhereItCanFailTheRun)
{
    // The last side goes out in Clear, not in a destructor, so a failed send reaches the filter's Finish.
    RecordingConsumer consumer;
    BookletLayout layout;
    layout.AddPage(consumer.MakePage(L"/p.fpage", sheet_testing::MarkedPage(1)));
    layout.Finish(A4(), A4Area(), ps::BookletBindDirectionSchema::LEFTTOP, &consumer);
    consumer.sendResult = E_FAIL;
    EXPECT_ANY_THROW(layout.Clear());
}

TEST(Poster, EveryPageYieldsItsTilesInOrderBeforeTheNext)
{
    for (const bool cropLines : {true, false})
    {
        RecordingConsumer consumer;
        PosterDocument poster(&consumer, PosterLayouts::Find(9), cropLines, A4Area(), A4());
        for (int page = 1; page <= 2; ++page)
        {
            poster.AddPage(consumer
                               .MakePage(L"/Documents/1/Pages/" + std::to_wstring(page) + L".fpage",
                                         sheet_testing::MarkedPage(page, 793.70f, 1122.52f))
                               .Get());
        }
        ASSERT_EQ(consumer.sent.size(), 18u);
        for (std::size_t tile = 0; tile < consumer.sent.size(); ++tile)
        {
            const std::string markup = sheet_testing::ReadMarkup(consumer.sent[tile].Get());
            EXPECT_EQ(sheet_testing::PagesIn(markup), std::vector<int>{tile < 9 ? 1 : 2}) << tile;
            const auto transforms = sheet_testing::RenderTransformsIn(markup);
            ASSERT_EQ(transforms.size(), 1u);
            EXPECT_NEAR(transforms[0][0], 3.0f, 1e-3) << tile;
            // Clip, placed page, then the marks over them, then the sheet's end.
            const std::size_t clip = markup.find("<Canvas Clip=");
            const std::size_t placed = markup.find("<Canvas RenderTransform=");
            EXPECT_LT(clip, placed);
            const std::size_t marks = markup.find("<Path Data=\"F1 M");
            if (cropLines)
            {
                EXPECT_NE(markup.find("</Canvas></Canvas><Path Data=\"F1 M"), std::string::npos) << tile;
                EXPECT_TRUE(markup.ends_with("StrokeThickness=\"0.5\"/></FixedPage>")) << tile;
            }
            else
            {
                EXPECT_EQ(marks, std::string::npos) << tile;
                EXPECT_TRUE(markup.ends_with("</Canvas></Canvas></FixedPage>")) << tile;
            }
        }
    }
}

TEST(Poster, AFailedTileSendFailsThePage)
{
    RecordingConsumer consumer;
    consumer.sendResult = E_FAIL;
    PosterDocument poster(&consumer, PosterLayouts::Find(4), true, A4Area(), A4());
    EXPECT_ANY_THROW(poster.AddPage(consumer.MakePage(L"/p.fpage", sheet_testing::MarkedPage(1)).Get()));
}

}  // namespace
