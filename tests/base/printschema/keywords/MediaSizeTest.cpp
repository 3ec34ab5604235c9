// The media-size table, its search by size, and the page media size accessor.
#include <gtest/gtest.h>

#include <map>
#include <stdexcept>
#include <string>
#include <utility>

#include "FakePipeline.h"
#include "TicketFixture.h"
#include "xps/printschema/MediaSizeData.h"
#include "xps/printschema/MediaSizeTable.h"

namespace
{

using namespace base::xps::printschema;
using keywords_test::LoadTicket;
using keywords_test::RootChildren;
using keywords_test::Select;

// Returned as const, so a test that needs to change rows has to build a table of its own, as the
// one for Add does.
const MediaSizeTable& Table()
{
    return ProcessTable<MediaSizeTable>();
}

// The loops over fixed rows run from this id to kLastFixedId, both included. The table itself
// begins lower, at -1, with placeholder rows that have no real paper size.
constexpr int kFirstFixedId = MediaSizeSchema::ISOA0;
constexpr int kLastFixedId = MediaSizeSchema::P16kaiGcoRotated;

// The option name is written as given, so it needs its prefix. The width comes first here, whereas
// MediaSizeData writes the height first; reading must not depend on the order.
std::wstring SizedMedia(const std::wstring& option, int width, int height)
{
    return L"<psf:Feature name=\"psk:PageMediaSize\"><psf:Option name=\"" + option +
           L"\"><psf:ScoredProperty name=\"psk:MediaSizeWidth\"><psf:Value xsi:type=\"xsd:integer\">" +
           std::to_wstring(width) +
           L"</psf:Value></psf:ScoredProperty><psf:ScoredProperty name=\"psk:MediaSizeHeight\"><psf:Value "
           L"xsi:type=\"xsd:integer\">" +
           std::to_wstring(height) + L"</psf:Value></psf:ScoredProperty></psf:Option></psf:Feature>";
}

// States a keyword and no size. That is enough for a fixed option, whose size is in the table, but
// not for an unknown keyword, which has to bring its own numbers.
std::wstring BareMedia(const std::wstring& option)
{
    return L"<psf:Feature name=\"psk:PageMediaSize\"><psf:Option name=\"" + option + L"\"/></psf:Feature>";
}

// Ids have no gaps from -1 to 195, and an id outside that range is answered with the row -1
// instead of an exception. Callers have to look at the id of the row to notice a miss.
TEST(MediaSizeTable, HoldsEveryRowFromMinusOneTo195)
{
    for (int id = MediaSizeSchema::OptionUnknown; id <= kLastFixedId; ++id)
    {
        const MediaSize& row = Table().Find(id);
        EXPECT_EQ(row.id, id);
        EXPECT_EQ(row.keyword.kind, KeywordsNamespace);
        EXPECT_FALSE(row.keyword.name.empty());
    }
    const MediaSize& a4 = Table().Find(MediaSizeSchema::ISOA4);
    EXPECT_EQ(a4.id, 9);
    EXPECT_EQ(a4.keyword.name, L"ISOA4");
    EXPECT_EQ(std::make_pair(a4.width, a4.height), std::make_pair(210000, 297000));
    EXPECT_EQ(Table().Find(MediaSizeSchema::NorthAmericaTabloid).width, 279400);
    // A roll has a width but no fixed length, which the table states as height 0.
    EXPECT_EQ(Table().Find(MediaSizeSchema::Roll54Inch).height, 0);
    EXPECT_EQ(Table().Find(195).keyword.name, L"P16kaiGcoRotated");

    const MediaSize& unknown = Table().Find(500);
    EXPECT_EQ(unknown.id, -1);
    EXPECT_EQ(unknown.keyword.name, L"OptionUnknown");
    // The field is signed and holds -1. Read as unsigned 32 bits that is 4294967295, so code that
    // compares the size as signed or as unsigned sees very different numbers.
    EXPECT_EQ(static_cast<std::uint32_t>(unknown.width), 4294967295u);
    EXPECT_EQ(static_cast<std::uint32_t>(unknown.height), 4294967295u);
}

// Two passes: first an exact match, then the first row in id order whose width and height both lie
// within 500. Without the first pass, 127000 x 177800 would give Japan2LPhoto, which is only 200
// away in height and has the lower id.
TEST(MediaSizeTable, FindsBySizeExactFirstThenWithin500Micrometres)
{
    // The small sizes show the limit. From 499 to the -1 of the unknown row is 500, still near;
    // from 500 it is 501, so the search moves on to CustomMediaSize. For A4, 501 too much in the
    // width alone is already a miss.
    const struct
    {
        std::int32_t width, height;
        int id;
    } cases[] = {
        {210000 + 400, 297000 - 400, MediaSizeSchema::ISOA4},
        {210000 + 501, 297000, MediaSizeSchema::OptionUnknown},
        {297000, 210000, MediaSizeSchema::ISOA4Rotated},
        // Shared sizes answer the lowest id.
        {250000, 353000, MediaSizeSchema::ISOB4},
        {215900, 279400, MediaSizeSchema::NorthAmericaLetter},
        // The exact row wins over the lower id 157 (Japan2LPhoto, 127000 x 178000) that lies within 500.
        {127000, 177800, MediaSizeSchema::NorthAmerica5x7},
        // A near size still takes the first row in id order.
        {127000, 177900, MediaSizeSchema::Japan2LPhoto},
        {101600, 0, MediaSizeSchema::Roll04Inch},
        // The placeholder rows take part only in the near search: small sizes meet the row -1 first.
        {0, 0, MediaSizeSchema::OptionUnknown},
        {499, 499, MediaSizeSchema::OptionUnknown},
        {500, 500, MediaSizeSchema::CustomMediaSize},
        {-1, -1, MediaSizeSchema::OptionUnknown},
    };
    for (const auto& query : cases)
    {
        EXPECT_EQ(Table().FindBySize(query.width, query.height).id, query.id) << query.width << " x " << query.height;
    }
}

// A size does not always lead back to the id it came from, because several rows share one. ISOB4
// and ISOB4Envelope are both 250000 x 353000, and the search gives the lower id for either.
TEST(MediaSizeTable, FindsEveryFixedRowBackBySize)
{
    std::map<std::pair<std::int32_t, std::int32_t>, int> lowestIdOfSize;
    for (int id = kFirstFixedId; id <= kLastFixedId; ++id)
    {
        const MediaSize& row = Table().Find(id);
        // emplace leaves an existing entry as it is. As the ids rise, the first one stored for a
        // size is the lowest; assigning through the index operator would keep the highest instead.
        lowestIdOfSize.emplace(std::make_pair(row.width, row.height), id);
    }
    for (int id = kFirstFixedId; id <= kLastFixedId; ++id)
    {
        const MediaSize& row = Table().Find(id);
        EXPECT_EQ(Table().FindBySize(row.width, row.height).id, lowestIdOfSize.at({row.width, row.height}))
            << "id " << id;
    }
}

TEST(MediaSizeTable, AddTakesTheKeywordAfterTheQualifier)
{
    // A separate table, since Add changes rows and the shared one is used by the other tests.
    MediaSizeTable table;
    // Takes the place of the row with this id. The keyword is what follows the double colon, here
    // Wide, and both the search by id and the search by size must see the new row.
    table.Add(L"MediaSizeSchema::Wide", MediaSizeSchema::ISOA4, 1000, 2000);
    EXPECT_EQ(table.Find(MediaSizeSchema::ISOA4).keyword, (Qname{KeywordsNamespace, L"Wide"}));
    EXPECT_EQ(table.FindBySize(1000, 2000).id, MediaSizeSchema::ISOA4);
    try
    {
        // Without a double colon there is no keyword to cut out, so the name is refused.
        table.Add(L"ISOA4", 9, 1, 1);
        ADD_FAILURE();
    }
    catch (const std::logic_error& error)
    {
        // The text is compared letter by letter, spelling included.
        EXPECT_STREQ(error.what(), "Encounterd unexpect state.");
    }
}

// Option positions and table ids are used interchangeably, which works only because this list
// starts at id 0. Taking in the row -1 would shift every option by one.
TEST(MediaSizeOption, IsTheTableFromId0SoThatOptionIdsAreTableIds)
{
    const MediaSizeOption& options = ProcessTable<MediaSizeOption>();
    // Ids 0 to 195 make 196 names. The test stops if the count differs, because GetQname throws
    // for a position outside the table.
    ASSERT_EQ(options.GetQnames().size(), 196u);
    for (int id = MediaSizeSchema::CustomMediaSize; id <= kLastFixedId; ++id)
    {
        EXPECT_EQ(options.GetQname(id), Table().Find(id).keyword);
    }
    // The keywords of shared sizes keep ids of their own.
    EXPECT_EQ(options.IndexOf(KeywordsNamespace, L"ISOB4Envelope"), MediaSizeSchema::ISOB4Envelope);
}

// Option and size are kept in step from both sides: setting the option fetches the row's size, and
// setting the size may change the option.
TEST(MediaSizeData, FixedOptionsBringTheirSizeAndSizesSelectOptions)
{
    MediaSizeData media(0, -1, 0, 0);
    media.SetOptionId(MediaSizeSchema::ISOB4Envelope);
    EXPECT_EQ(media.GetOptionId(), MediaSizeSchema::ISOB4Envelope);
    EXPECT_EQ(std::make_pair(media.GetMediaSize().width, media.GetMediaSize().height), std::make_pair(250000, 353000));

    // 100000 x 100000 matches no row, so ISOA4 falls back to CustomMediaSize, while
    // PSCustomMediaSize stays as it is. 210300 x 297000 is 300 from A4 and becomes ISOA4 with its
    // row's size.
    const struct
    {
        int option;
        std::int32_t width, height;
        int expectedOption;
    } sizes[] = {
        {MediaSizeSchema::ISOA4, 100000, 100000, MediaSizeSchema::CustomMediaSize},
        {MediaSizeSchema::PSCustomMediaSize, 100000, 100000, MediaSizeSchema::PSCustomMediaSize},
        {MediaSizeSchema::CustomMediaSize, 210300, 297000, MediaSizeSchema::ISOA4},
        {MediaSizeSchema::CustomMediaSize, 127000, 177800, MediaSizeSchema::NorthAmerica5x7},
        {-1, 100000, 100000, MediaSizeSchema::CustomMediaSize},
    };
    testing_support::CapturingLogConsumer log;  // an unset option id is logged when it is asked for
    for (const auto& size : sizes)
    {
        MediaSizeData accessor(0, size.option, 0, 0);
        accessor.SetMediaSize(size.width, size.height);
        // Read through the Try form, which gives the id without an exception when it is unset, so
        // a wrong result shows as a failed comparison.
        EXPECT_EQ(accessor.TryGetOptionId(), size.expectedOption) << size.width << " x " << size.height;
    }
}

// The option decides where the size comes from: a fixed option reads its table row, a custom one
// the stored numbers.
TEST(MediaSizeData, GetMediaSizeGivesTheTableRowOrTheOwnSize)
{
    MediaSizeData custom(0, MediaSizeSchema::CustomMediaSize, 100000, 150000);
    const MediaSize customSize = custom.GetMediaSize();
    EXPECT_EQ(customSize.keyword.name, L"CustomMediaSize");
    EXPECT_EQ(customSize.id, 0);
    EXPECT_EQ(std::make_pair(customSize.width, customSize.height), std::make_pair(100000, 150000));

    // A fixed option ignores the stored size.
    MediaSizeData a4(0, MediaSizeSchema::ISOA4, 1, 2);
    EXPECT_EQ(a4.GetMediaSize().width, 210000);
    EXPECT_EQ(a4.GetMediaSize().height, 297000);

    // An option without a row reads as CustomMediaSize with the stored size.
    MediaSizeData stray(0, 400, 1000, 2000);
    // Option 400 lies outside the table. It must not read as the unknown row, whose size of -1 by
    // -1 would be useless to a caller.
    EXPECT_EQ(stray.GetMediaSize().id, MediaSizeSchema::CustomMediaSize);
    EXPECT_EQ(stray.GetMediaSize().width, 1000);

    testing_support::CapturingLogConsumer log;
    // Option 9 is valid, but the feature id is unset, and that alone makes the option id
    // unreadable, so the size is refused as well.
    EXPECT_THROW(MediaSizeData(-1, 9, 0, 0).GetMediaSize(), base::exception::InvalidOptionIdError);
    EXPECT_EQ(MediaSizeData(-1, 9, 0, 0).TryGetFeatureId(), -1);
}

// An unknown keyword with a size is read as CustomMediaSize with that size. A known keyword is
// kept even if the ticket's numbers differ a little, as with 210100 for A4.
TEST(MediaSizeData, ReadsTheOptionAndItsScoredSize)
{
    const struct
    {
        std::wstring ticket;
        int option;
        std::int32_t width, height;
    } cases[] = {
        {BareMedia(L"psk:ISOA4"), MediaSizeSchema::ISOA4, 210000, 297000},
        {SizedMedia(L"psk:ISOA4", 210100, 297000), MediaSizeSchema::ISOA4, 210100, 297000},
        {SizedMedia(L"psk:SomeoneElsesMedia", 100000, 150000), MediaSizeSchema::CustomMediaSize, 100000, 150000},
        {SizedMedia(L"psk:NorthAmerica5x7", 127000, 177800), MediaSizeSchema::NorthAmerica5x7, 127000, 177800},
    };
    for (const auto& ticket : cases)
    {
        MediaSizeData media(-1, -1, 0, 0);
        media.Read(LoadTicket(ticket.ticket).Get());
        EXPECT_EQ(media.GetFeatureId(), MediaSizeSchema::PageMediaSize);
        EXPECT_EQ(media.GetOptionId(), ticket.option);
        const MediaSize size = media.GetMediaSize();
        // Only a custom media gives back the ticket's numbers. For a fixed one GetMediaSize
        // answers with the table row, so the 210100 of the second case would not match.
        if (ticket.option == MediaSizeSchema::CustomMediaSize)
        {
            EXPECT_EQ(std::make_pair(size.width, size.height), std::make_pair(ticket.width, ticket.height));
        }
    }

    MediaSizeData stray(-1, -1, 0, 0);
    try
    {
        // An unknown keyword without a size: there is neither a row nor a number to take the size
        // from, so reading has to fail.
        stray.Read(LoadTicket(BareMedia(L"psk:SomeoneElsesMedia")).Get());
        ADD_FAILURE();
    }
    catch (const std::runtime_error& error)
    {
        EXPECT_STREQ(error.what(), "Unexpected print ticket format. informations lack.");
    }
    // The ids set before the properties were read stay set.
    EXPECT_EQ(stray.GetOptionId(), MediaSizeSchema::CustomMediaSize);
}

TEST(MediaSizeData, WritesTheHeightThenTheWidthAndRefusesAFixedOptionOfAnotherSize)
{
    // The orientation stands after the media size here, so the order of the children afterwards
    // shows whether the media feature was replaced in place or removed and added again.
    auto pTicket = LoadTicket(BareMedia(L"psk:ISOA4") +
                              L"<psf:Feature name=\"psk:PageOrientation\"><psf:Option "
                              L"name=\"psk:Portrait\"/></psf:Feature>");
    MediaSizeData letter(0, MediaSizeSchema::NorthAmericaLetter, 0, 0);
    // Sets the option a second time to fetch the row's size. The constructor was given 0 x 0, and
    // writing a fixed option requires the stored size to equal the row's.
    letter.SetOptionId(MediaSizeSchema::NorthAmericaLetter);
    letter.Write(pTicket.Get());
    // The media feature now comes last: the old one was removed and the new one appended.
    EXPECT_EQ(RootChildren(pTicket.Get()),
              (std::vector<std::wstring>{L"Feature psk:PageOrientation", L"Feature psk:PageMediaSize"}));
    EXPECT_EQ(Select(pTicket.Get(), L"//psf:Feature[@name='psk:PageMediaSize']/psf:Option"),
              std::vector<std::wstring>{L"psk:NorthAmericaLetter"});
    EXPECT_EQ(Select(pTicket.Get(), L"//psf:Option/psf:ScoredProperty"),
              (std::vector<std::wstring>{L"psk:MediaSizeHeight", L"psk:MediaSizeWidth"}));
    EXPECT_EQ(Select(pTicket.Get(), L"//psf:Option/psf:ScoredProperty/psf:Value"),
              (std::vector<std::wstring>{L"279400", L"215900"}));

    // A size close to a row is taken as that row and carries its size, so it is written as the row: A4 in inches.
    for (const auto& [width, height] : {std::pair{210300, 297000}, std::pair{210058, 296926}})
    {
        // Begins as a custom media; SetMediaSize then finds A4, 300 away in the first case and 58
        // and 74 away in the second.
        MediaSizeData near(0, MediaSizeSchema::CustomMediaSize, 0, 0);
        near.SetMediaSize(width, height);
        ASSERT_EQ(near.GetOptionId(), MediaSizeSchema::ISOA4);
        near.Write(pTicket.Get());
        // One pair of values in the whole ticket shows that the earlier media feature was removed
        // before this one was added.
        EXPECT_EQ(Select(pTicket.Get(), L"//psf:Option/psf:ScoredProperty/psf:Value"),
                  (std::vector<std::wstring>{L"297000", L"210000"}));
    }

    // A ticket's own numbers for a fixed option are kept as read, and such an option is not written again.
    MediaSizeData wide(-1, -1, 0, 0);
    // Read keeps the width of 210300 next to the option ISOA4. The tolerance of 500 applies to the
    // search by size and not to Write, which wants the exact numbers of the row.
    wide.Read(LoadTicket(SizedMedia(L"psk:ISOA4", 210300, 297000)).Get());
    ASSERT_EQ(wide.GetOptionId(), MediaSizeSchema::ISOA4);
    try
    {
        wide.Write(pTicket.Get());
        ADD_FAILURE();
    }
    catch (const std::runtime_error& error)
    {
        EXPECT_STREQ(error.what(), "unexpected paper size was specified.");
    }
    // The old feature is gone and the new one was never attached.
    EXPECT_TRUE(Select(pTicket.Get(), L"//psf:Feature[@name='psk:PageMediaSize']").empty());
}

// Takes each row through a ticket and back, so a row whose keyword cannot be read again, or whose
// size is refused on writing, is named by its id.
TEST(MediaSizeData, EveryFixedRowSurvivesAWriteAndARead)
{
    for (int id = kFirstFixedId; id <= kLastFixedId; ++id)
    {
        const MediaSize& row = Table().Find(id);
        SCOPED_TRACE(testing::Message() << "id " << id);
        // As the imageable-area lookup writes a media it was handed.
        MediaSizeData written(0, id, 0, 0);
        written.SetOptionId(id);
        // The size equals the one the option has just fetched, so this must not turn the media
        // into something Write refuses, even where several rows share the size.
        written.SetMediaSize(row.width, row.height);
        auto pTicket = LoadTicket(BareMedia(L"psk:ISOA4"));
        // Without a written feature there is nothing to read back, so the test ends at the first
        // row that fails.
        ASSERT_NO_THROW(written.Write(pTicket.Get()));

        MediaSizeData read(-1, -1, 0, 0);
        read.Read(pTicket.Get());
        const MediaSize media = read.GetMediaSize();
        EXPECT_EQ(std::make_pair(media.width, media.height), std::make_pair(row.width, row.height));
        // Compares the sizes of the rows and not their ids, so the test does not ask which of
        // several rows with one size came back.
        EXPECT_EQ(Table().Find(media.id).width, row.width);
        EXPECT_EQ(Table().Find(media.id).height, row.height);
    }
}

}  // namespace
