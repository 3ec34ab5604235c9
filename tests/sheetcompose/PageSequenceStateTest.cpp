#include <gtest/gtest.h>

#include <vector>

#include "PageSequenceState.h"

namespace
{

namespace ps = base::xps::printschema;
using sheetcompose::PageSequenceState;

// One page as the filter passes it on: its document, its tray, its orientation and the job's duplex setting.
struct Page
{
    int document;
    int inputBin = ps::InputBinSchema::AutoSelect;
    int orientation = ps::OrientationSchema::Portrait;
    int duplex = ps::DuplexSchema::TwoSidedLongEdge;
    int duplexFeature = ps::DuplexSchema::JobDuplexAllDocumentsContiguously;
};

// Whether each page needed a blank page before it; page indexes count the blank pages, as the filter's do.
std::vector<bool> BlankPagesBefore(const std::vector<Page>& pages)
{
    PageSequenceState state;
    const ps::FeedOrientationData feed;
    std::vector<bool> blanks;
    int index = 0;
    for (const Page& page : pages)
    {
        const auto update = [&]
        {
            state.Update(page.document, index, ps::InputBinData(0, page.inputBin, ps::InputBinSchema::ShortEdgeFirst),
                         ps::DuplexData(page.duplexFeature, page.duplex), feed,
                         ps::MediaSizeData(0, ps::MediaSizeSchema::ISOA4, 210000, 297000),
                         ps::OrientationData(0, page.orientation));
        };
        update();
        const bool blank = state.NeedsBlankPage();
        if (blank)
        {
            ++index;
            update();
        }
        blanks.push_back(blank);
        ++index;
    }
    return blanks;
}

TEST(PageSequence, ABackSideThatCannotShareTheSheetGetsABlankPageFirst)
{
    const int tray1 = ps::InputBinSchema::Tray1;
    const int tray2 = ps::InputBinSchema::Tray2;
    const int landscape = ps::OrientationSchema::Landscape;
    const int oneSided = ps::DuplexSchema::OneSided;
    const int longEdge = ps::DuplexSchema::TwoSidedLongEdge;
    const int documentDuplex = ps::DuplexSchema::DocumentDuplex;
    const struct
    {
        const char* what;
        std::vector<Page> pages;
        std::vector<bool> blanks;
    } kCases[] = {
        {"a tray change on a front side", {{1, tray1}, {1, tray1}, {1, tray2}}, {false, false, false}},
        {"a tray change on a back side", {{1, tray1}, {1, tray2}, {1, tray2}}, {false, true, false}},
        {"portrait, then landscape on a back side", {{1}, {1, 0, landscape}}, {false, true}},
        {"one-sided", {{1, tray1, 1, oneSided}, {1, tray2, 1, oneSided}}, {false, false}},
        {"documents duplexed one by one",
         {{1, 0, 1, longEdge, documentDuplex},
          {1, 0, 1, longEdge, documentDuplex},
          {1, 0, 1, longEdge, documentDuplex},
          {2, 0, 1, longEdge, documentDuplex}},
         {false, false, false, true}},
        {"the job duplexed as a whole", {{1}, {1}, {1}, {2}}, {false, false, false, false}},
    };
    for (const auto& c : kCases)
    {
        EXPECT_EQ(BlankPagesBefore(c.pages), c.blanks) << c.what;
    }
}

TEST(PageSequence, BackSidesTurnRoundWhereTheBindingAsks)
{
    const ps::FeedOrientationData unlisted;
    const struct
    {
        int duplex;
        int index;
        float angle;
    } kCases[] = {
        {ps::DuplexSchema::TwoSidedLongEdge, 1, 180.0f},
        {ps::DuplexSchema::TwoSidedLongEdge, 2, 0.0f},
        {ps::DuplexSchema::TwoSidedShortEdge, 1, 0.0f},
        {ps::DuplexSchema::OneSided, 1, 0.0f},
    };
    for (const auto& c : kCases)
    {
        PageSequenceState state;
        state.Update(1, c.index, ps::InputBinData(0, 0, 1), ps::DuplexData(0, c.duplex), unlisted,
                     ps::MediaSizeData(0, ps::MediaSizeSchema::ISOA4, 210000, 297000), ps::OrientationData(0, 1));
        EXPECT_EQ(state.GetBackSideAngle(), c.angle) << c.duplex << " " << c.index;
    }
    PageSequenceState unknown;
    unknown.Update(1, 1, ps::InputBinData(0, 0, 1), ps::DuplexData(0, 7), unlisted,
                   ps::MediaSizeData(0, ps::MediaSizeSchema::ISOA4, 210000, 297000), ps::OrientationData(0, 1));
    EXPECT_THROW(unknown.GetBackSideAngle(), std::logic_error);
}

}  // namespace
