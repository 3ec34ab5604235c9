// The features that carry values of their own: copies, feed direction, resolution, scaling and the driver's
// job features.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "FakePipeline.h"
#include "TicketFixture.h"
#include "exception/Exceptions.h"
#include "xps/printschema/CompressData.h"
#include "xps/printschema/CopiesData.h"
#include "xps/printschema/DacsTypeData.h"
#include "xps/printschema/DefaultPrintTicket.h"
#include "xps/printschema/DlutContentTypeData.h"
#include "xps/printschema/FeedOrientationData.h"
#include "xps/printschema/InputBinData.h"
#include "xps/printschema/MediaSizeTable.h"
#include "xps/printschema/OptionalPjlJobAttributesData.h"
#include "xps/printschema/PrintSchemaHandler.h"
#include "xps/printschema/ResolutionData.h"
#include "xps/printschema/ScalingData.h"
#include "xps/printschema/TeskTypeData.h"

namespace
{

using namespace base::xps::printschema;
using keywords_test::LoadTicket;
using keywords_test::RootChildren;
using keywords_test::Select;
using keywords_test::Xml;

// The literal does not fit a signed 32-bit value, so it needs the cast to compare equal to an
// HRESULT. Scaling and the DLUT indexes both report a missing value with this code.
constexpr HRESULT kNotFound = static_cast<HRESULT>(0x80070490);

// The element name is a parameter because ParameterInit, ScoredProperty and Property share this
// shape. The value is always labelled xsd:integer but never checked, so the tests can pass text
// such as "many" or "x" to reach the fallback paths.
std::wstring Integer(const std::wstring& element, const std::wstring& name, const std::wstring& value)
{
    return L"<psf:" + element + L" name=\"" + name + L"\"><psf:Value xsi:type=\"xsd:integer\">" + value +
           L"</psf:Value></psf:" + element + L">";
}

// A ParameterInit belongs beside the features under the root, so its result is joined to Feature's
// and not passed in as content.
std::wstring Parameter(const std::wstring& name, const std::wstring& value)
{
    return Integer(L"ParameterInit", name, value);
}

// The content lands inside the Option element, where the accessors look for the properties and
// scored properties of the chosen option.
std::wstring Feature(const std::wstring& feature, const std::wstring& option, const std::wstring& content = L"")
{
    return L"<psf:Feature name=\"" + feature + L"\"><psf:Option name=\"" + option + L"\">" + content +
           L"</psf:Option></psf:Feature>";
}

// An empty list still gives a Property element, only without a Value. The values are not escaped,
// so they must not contain XML markup characters.
std::wstring Strings(const std::wstring& property, const std::vector<std::wstring>& values)
{
    std::wstring markup = L"<psf:Property name=\"" + property + L"\">";
    for (const std::wstring& value : values)
    {
        markup += L"<psf:Value xsi:type=\"xsd:string\">" + value + L"</psf:Value>";
    }
    return markup + L"</psf:Property>";
}

// The first row has the page parameter before the job one in the ticket and still expects the page
// value 2, not 3. Later table entries overwrite earlier ones, the reverse of the first-match rule
// that features follow.
TEST(CopiesData, TheLastParameterInTableOrderWins)
{
    const struct
    {
        std::wstring parameters;
        // A featureId of -1 marks a row where no parameter is found. A parameter whose text is not
        // a number still counts as found: "many" selects its keyword and gives 0 copies, not the
        // default of 7.
        int featureId, copies;
    } cases[] = {
        {Parameter(L"psk:PageCopies", L"2") + Parameter(L"psk:JobCopiesAllDocuments", L"3"), CopiesSchema::PageCopies,
         2},
        {Parameter(L"psk:DocumentCopiesAllPages", L"many"), CopiesSchema::DocumentCopiesAllPages, 0},
        {Parameter(L"psk:JobCopiesAllDocuments", L"12"), CopiesSchema::JobCopiesAllDocuments, 12},
        // Nothing to read: the defaults stay.
        {L"", -1, 7},
    };
    for (const auto& ticket : cases)
    {
        CopiesData copies(-1, -1, 7);
        copies.Read(LoadTicket(ticket.parameters).Get());
        testing_support::CapturingLogConsumer log;
        // The feature id is compared only when the accessor has a scope. Scope::None is mapped to
        // -1 so that the row without parameters fits the same table.
        EXPECT_EQ(copies.GetScope() == Scope::None ? -1 : copies.GetFeatureId(), ticket.featureId);
        EXPECT_EQ(copies.GetCopies(), ticket.copies);
    }
}

// Unlike features, an existing copies parameter is not replaced. The value already in the ticket
// takes precedence over the accessor's.
TEST(CopiesData, WritesTheJobParameterOnlyWhereTheTicketHasNone)
{
    auto pWithCopies = LoadTicket(Parameter(L"psk:JobCopiesAllDocuments", L"1"));
    CopiesData five(CopiesSchema::PageCopies, -1, 5);
    // The ticket keeps its 1 and gains no page parameter, so neither the 5 nor the requested page
    // scope has an effect. The query selects every ParameterInit, which would reveal an added one.
    five.WriteToScope(pWithCopies.Get(), Scope::Page);
    EXPECT_EQ(Select(pWithCopies.Get(), L"//psf:ParameterInit/psf:Value"), std::vector<std::wstring>{L"1"});

    auto pWithout = LoadTicket(Feature(L"psk:PageOrientation", L"psk:Portrait"));
    // The accessor holds PageCopies, yet the parameter is written under the job keyword, after the
    // existing children.
    five.Write(pWithout.Get());
    EXPECT_EQ(RootChildren(pWithout.Get()),
              (std::vector<std::wstring>{L"Feature psk:PageOrientation", L"ParameterInit psk:JobCopiesAllDocuments"}));
    EXPECT_EQ(Select(pWithout.Get(), L"//psf:ParameterInit/psf:Value"), std::vector<std::wstring>{L"5"});

    // Remove looks for Feature elements, which copies never have.
    const std::wstring before = Xml(pWithCopies.Get());
    five.Remove(pWithCopies.Get());
    EXPECT_EQ(Xml(pWithCopies.Get()), before);
}

TEST(InputBinData, ReadsAndWritesTheFeedDirection)
{
    // The direction is a qualified name stored in a property of the option, so it carries a psk
    // prefix like the keywords do.
    const auto bin = [](const std::wstring& direction)
    {
        return Feature(L"psk:JobInputBin", L"psk:Tray2",
                       L"<psf:Property name=\"psk:FeedDirection\"><psf:Value xsi:type=\"xsd:QName\">" + direction +
                           L"</psf:Value></psf:Property>");
    };
    // An unknown direction and a missing one are treated differently. "Sideways" resets the
    // accessor to kNoFeedDirection, while a ticket without the property leaves the starting
    // ShortEdgeFirst in place.
    const struct
    {
        std::wstring ticket;
        int feedDirection;
    } cases[] = {
        {bin(L"psk:ShortEdgeFirst"), InputBinSchema::ShortEdgeFirst},
        {bin(L"psk:LongEdgeFirst"), InputBinSchema::LongEdgeFirst},
        {bin(L"psk:Sideways"), InputBinData::kNoFeedDirection},
        // Absent: the earlier value stays.
        {Feature(L"psk:JobInputBin", L"psk:Tray2"), InputBinSchema::ShortEdgeFirst},
    };
    for (const auto& ticket : cases)
    {
        InputBinData accessor(-1, -1, InputBinSchema::ShortEdgeFirst);
        accessor.Read(LoadTicket(ticket.ticket).Get());
        EXPECT_EQ(accessor.GetOptionId(), InputBinSchema::Tray2);
        EXPECT_EQ(accessor.GetFeedDirection(), ticket.feedDirection);
    }

    auto pTicket = LoadTicket(L"");
    InputBinData(InputBinSchema::DocumentInputBin, InputBinSchema::Manual, InputBinSchema::LongEdgeFirst)
        .Write(pTicket.Get());
    EXPECT_EQ(Select(pTicket.Get(), L"//psf:Feature[@name='psk:DocumentInputBin']/psf:Option/psf:Property"),
              std::vector<std::wstring>{L"psk:FeedDirection"});
    EXPECT_EQ(Select(pTicket.Get(), L"//psf:Property/psf:Value"), std::vector<std::wstring>{L"psk:LongEdgeFirst"});
    // The type attribute matters to consumers of the ticket: it says that the value is a name to
    // be resolved through its prefix and not plain text.
    EXPECT_EQ(Select(pTicket.Get(), L"//psf:Property/psf:Value/@xsi:type"), std::vector<std::wstring>{L"xsd:QName"});
    auto pPlain = LoadTicket(L"");
    // With kNoFeedDirection the property is left out altogether and not written with an empty
    // value.
    InputBinData(InputBinSchema::JobInputBin, InputBinSchema::Manual, InputBinData::kNoFeedDirection)
        .Write(pPlain.Get());
    EXPECT_TRUE(Select(pPlain.Get(), L"//psf:Property").empty());
}

// The option name says 1200 while the scored properties say 600. The option id keeps what the
// ticket named, but the numbers come from the scored properties, so the two can legitimately
// disagree.
TEST(ResolutionData, TheScoredResolutionsOverrideTheOptions)
{
    ResolutionData resolution(-1, -1, 0, 0);
    resolution.Read(LoadTicket(Feature(L"psk:PageResolution", L"ns0000:DPI1200",
                                       Integer(L"ScoredProperty", L"psk:ResolutionX", L"600") +
                                           Integer(L"ScoredProperty", L"psk:ResolutionY", L"600")))
                        .Get());
    EXPECT_EQ(resolution.GetOptionId(), ResolutionSchema::DPI1200);
    EXPECT_EQ(resolution.GetResolutionX(), 600);
    EXPECT_EQ(resolution.GetResolutionY(), 600);

    // Without scored properties Read throws, but only after it has stored 600 by 600 from the
    // DPI600 option. A caller that catches the exception can still use those numbers.
    ResolutionData bare(-1, -1, 0, 0);
    try
    {
        bare.Read(LoadTicket(Feature(L"psk:PageResolution", L"ns0000:DPI600")).Get());
        ADD_FAILURE();
    }
    catch (const std::runtime_error& error)
    {
        // The message is compared exactly, so even its wording is part of what this test holds
        // fixed.
        EXPECT_STREQ(error.what(), "Unexpected print ticket format. informations lack.");
    }
    EXPECT_EQ(bare.GetResolutionX(), 600);
    EXPECT_EQ(bare.GetResolutionY(), 600);
}

TEST(ScalingData, ReadsTheCustomValuesAlsoThroughParameters)
{
    // CustomSquare has one Scale value, which Read copies to width and height, hence 150 twice.
    // The height offset shows the indirect form: the scored property refers to a parameter by
    // name, and the 20 is found in the ParameterInit beside the feature.
    const std::wstring square = Feature(L"psk:PageScaling", L"psk:CustomSquare",
                                        Integer(L"ScoredProperty", L"psk:OffsetWidth", L"10") +
                                            L"<psf:ScoredProperty name=\"psk:OffsetHeight\"><psf:ParameterRef "
                                            L"name=\"psk:PageScalingOffsetHeight\"/></psf:ScoredProperty>" +
                                            Integer(L"ScoredProperty", L"psk:Scale", L"150")) +
                                Parameter(L"psk:PageScalingOffsetHeight", L"20");
    // Four different starting values make it visible which of the numbers Read replaced.
    ScalingData scaling(-1, -1, 1, 2, 3, 4);
    scaling.Read(LoadTicket(square).Get());
    EXPECT_EQ(scaling.GetOffsetWidth(), 10);
    EXPECT_EQ(scaling.GetOffsetHeight(), 20);
    EXPECT_EQ(scaling.GetScaleWidth(), 150);
    EXPECT_EQ(scaling.GetScaleHeight(), 150);

    ScalingData none(-1, -1, 1, 2, 3, 4);
    none.Read(LoadTicket(Feature(L"psk:PageScaling", L"psk:None")).Get());
    EXPECT_EQ(none.GetOffsetWidth(), 0);
    EXPECT_EQ(none.GetOffsetHeight(), 2);
    EXPECT_EQ(none.GetScaleWidth(), 0);
    EXPECT_EQ(none.GetScaleHeight(), 4);

    // Only ScaleHeight is missing. The option is already Custom when Read fails, but the width
    // offset stays 1 and not 10, and the width scale stays 3 and not 90. The numbers are stored
    // together, after all four have been read.
    ScalingData partial(-1, -1, 1, 2, 3, 4);
    try
    {
        partial.Read(LoadTicket(Feature(L"psk:PageScaling", L"psk:Custom",
                                        Integer(L"ScoredProperty", L"psk:OffsetWidth", L"10") +
                                            Integer(L"ScoredProperty", L"psk:OffsetHeight", L"10") +
                                            Integer(L"ScoredProperty", L"psk:ScaleWidth", L"90")))
                         .Get());
        ADD_FAILURE();
    }
    catch (const base::exception::HresultError& error)
    {
        EXPECT_EQ(error.GetHresult(), kNotFound);
        // The line that reports it names what the ticket lacks.
        EXPECT_THAT(error.what(), testing::HasSubstr("PageScaling's ScaleHeight could not be read: "));
    }
    EXPECT_EQ(partial.GetOptionId(), ScalingSchema::Custom);
    EXPECT_EQ(partial.GetOffsetWidth(), 1);
    EXPECT_EQ(partial.GetScaleWidth(), 3);
}

// Custom scaling is written in two parts: the numbers go into parameters under the root, and the
// option only refers to them. Reading the ticket back has to follow those references.
TEST(ScalingData, WritesParametersThatReadBack)
{
    auto pTicket = LoadTicket(Feature(L"psk:PageScaling", L"psk:None"));
    ScalingData custom(ScalingSchema::PageScaling, ScalingSchema::Custom, 100, 200, 80, 90);
    // PageScaling is written even though job scope is asked for. The earlier feature with option
    // None is gone, and the parameters stand before the feature that refers to them.
    custom.WriteToScope(pTicket.Get(), Scope::Job);
    EXPECT_EQ(RootChildren(pTicket.Get()),
              (std::vector<std::wstring>{L"ParameterInit psk:PageScalingOffsetWidth",
                                         L"ParameterInit psk:PageScalingOffsetHeight",
                                         L"ParameterInit psk:PageScalingScaleWidth",
                                         L"ParameterInit psk:PageScalingScaleHeight", L"Feature psk:PageScaling"}));
    EXPECT_EQ(Select(pTicket.Get(), L"//psf:Option/psf:ScoredProperty/psf:ParameterRef"),
              (std::vector<std::wstring>{L"psk:PageScalingOffsetWidth", L"psk:PageScalingOffsetHeight",
                                         L"psk:PageScalingScaleWidth", L"psk:PageScalingScaleHeight"}));
    ScalingData read(-1, -1, 0, 0, 0, 0);
    read.Read(pTicket.Get());
    // Comparing all four numbers as one vector shows the full set in a failure, which makes
    // swapped fields easy to recognise.
    EXPECT_EQ(
        std::vector<int>({read.GetOffsetWidth(), read.GetOffsetHeight(), read.GetScaleWidth(), read.GetScaleHeight()}),
        (std::vector<int>{100, 200, 80, 90}));

    // Writing again replaces the parameters that only the old feature used.
    custom.SetScale(70, 60);
    // A second write that only appended would leave eight parameters. Four means that the
    // parameters of the replaced feature went with it.
    custom.Write(pTicket.Get());
    EXPECT_EQ(Select(pTicket.Get(), L"//psf:ParameterInit").size(), 4u);

    auto pSquare = LoadTicket(L"");
    // CustomSquare can store a single scale only, so 100 and 120 cannot be expressed and Write
    // refuses them.
    ScalingData uneven(ScalingSchema::PageScaling, ScalingSchema::CustomSquare, 1, 2, 100, 120);
    testing_support::CapturingLogConsumer log;
    EXPECT_THROW(uneven.Write(pSquare.Get()), std::logic_error);
    EXPECT_TRUE(log.Contains("CustomSquare needs same values of Width and Height."));
    // The scales are compared after the offsets have been written. The two offset parameters
    // therefore remain in the ticket, without any feature that refers to them.
    EXPECT_EQ(RootChildren(pSquare.Get()), (std::vector<std::wstring>{L"ParameterInit psk:PageScalingOffsetWidth",
                                                                      L"ParameterInit psk:PageScalingOffsetHeight"}));
}

// Unlike most values here, a bad or missing property neither throws nor keeps the old number; each
// has a fixed fallback.
TEST(CompressData, FallsBackForEveryThresholdAndAlignmentOutOfRange)
{
    // The rows probe the edges. A threshold of 0 is accepted, while negative, non-numeric or
    // absent ones become 0. An alignment of 127 is accepted, while 128, 0, -1 and an absent one
    // become 1.
    const struct
    {
        std::wstring properties;
        std::uint32_t threshold;
        std::uint16_t alignementBytes;
    } cases[] = {
        {Integer(L"Property", L"ns0000:Threshold", L"1073741824") +
             Integer(L"Property", L"ns0000:AlignementBytes", L"8"),
         1073741824u, 8},
        {Integer(L"Property", L"ns0000:Threshold", L"0") + Integer(L"Property", L"ns0000:AlignementBytes", L"127"), 0,
         127},
        {Integer(L"Property", L"ns0000:Threshold", L"-5") + Integer(L"Property", L"ns0000:AlignementBytes", L"128"), 0,
         1},
        {Integer(L"Property", L"ns0000:Threshold", L"x") + Integer(L"Property", L"ns0000:AlignementBytes", L"0"), 0, 1},
        {Integer(L"Property", L"ns0000:AlignementBytes", L"-1"), 0, 1},
        {L"", 0, 1},
    };
    for (const auto& ticket : cases)
    {
        // Starting at 77 proves that the fallback overwrites earlier values, since 77 appears in
        // no expected result.
        CompressData compress(-1, -1, 77, 77);
        compress.Read(LoadTicket(Feature(L"ns0000:JobCompress", L"ns0000:Type2", ticket.properties)).Get());
        EXPECT_EQ(compress.GetOptionId(), CompressSchema::Type2);
        EXPECT_EQ(compress.GetThreshold(), ticket.threshold);
        EXPECT_EQ(compress.GetAlignementBytes(), ticket.alignementBytes);
    }

    auto pTicket = LoadTicket(L"");
    // Both properties are written inside the option, the threshold first. The accessor below
    // starts from zeros, so its values must come from the ticket.
    CompressData(CompressSchema::JobCompress, CompressSchema::Type3, 4096, 4).Write(pTicket.Get());
    EXPECT_EQ(Select(pTicket.Get(), L"//psf:Feature[@name='ns0000:JobCompress']/psf:Option/psf:Property"),
              (std::vector<std::wstring>{L"ns0000:Threshold", L"ns0000:AlignementBytes"}));
    CompressData read(-1, -1, 0, 0);
    read.Read(pTicket.Get());
    EXPECT_EQ(read.GetOptionId(), CompressSchema::Type3);
    EXPECT_EQ(read.GetThreshold(), 4096u);
    EXPECT_EQ(read.GetAlignementBytes(), 4);
}

// The same FileName property is offered under two options. Only File makes it count; under any
// other option read here the name is cleared, including the "old" one set beforehand.
TEST(DacsTypeData, KeepsTheFileNameOnlyUnderFile)
{
    // The doubled backslashes are C++ escapes, so the ticket itself holds single ones.
    const std::wstring fileName = Strings(L"ns0000:FileName", {L"C:\\colour\\dacs.bin"});
    DacsTypeData debug(-1, -1, L"old");
    debug.Read(LoadTicket(Feature(L"ns0000:JobDacsType", L"ns0000:Debug", fileName)).Get());
    EXPECT_EQ(debug.GetOptionId(), DacsTypeSchema::Debug);
    EXPECT_EQ(debug.GetFileName(), L"");

    DacsTypeData file(-1, -1, L"old");
    file.Read(LoadTicket(Feature(L"ns0000:JobDacsType", L"ns0000:File", fileName)).Get());
    EXPECT_EQ(file.GetFileName(), L"C:\\colour\\dacs.bin");

    auto pTicket = LoadTicket(L"");
    file.Write(pTicket.Get());
    EXPECT_EQ(Select(pTicket.Get(), L"//psf:Property[@name='ns0000:FileName']/psf:Value"),
              std::vector<std::wstring>{L"C:\\colour\\dacs.bin"});
    auto pDebug = LoadTicket(L"");
    // This accessor carries the Debug option and an empty name after its Read, and the property is
    // omitted completely.
    debug.Write(pDebug.Get());
    EXPECT_TRUE(Select(pDebug.Get(), L"//psf:Property").empty());
}

// The indexes are read in the order image, text, graphics, and each is stored at once. When
// graphics is missing, the first two have already changed and the third keeps its 9. Scaling
// behaves differently and stores nothing until all its numbers are there.
TEST(DlutContentTypeData, AMissingIndexFailsAfterTheOnesBeforeIt)
{
    DlutContentTypeData dlut(-1, -1, 9, 9, 9);
    try
    {
        dlut.Read(LoadTicket(Feature(L"ns0000:JobDlutContentType", L"ns0000:DlutIndex",
                                     Integer(L"Property", L"ns0000:Image", L"65538") +
                                         Integer(L"Property", L"ns0000:Text", L"3")))
                      .Get());
        ADD_FAILURE();
    }
    catch (const base::exception::HresultError& error)
    {
        EXPECT_EQ(error.GetHresult(), kNotFound);
        // The message names the feature and the value that is missing, so a log line is enough to
        // find the gap in the ticket.
        EXPECT_THAT(error.what(), testing::HasSubstr("JobDlutContentType's Graphics could not be read: "));
    }
    EXPECT_EQ(dlut.GetFeatureId(), DlutContentTypeSchema::JobDlutContentType);
    EXPECT_EQ(dlut.GetImageIndex(), 2);  // the low 16 bits of 65538
    EXPECT_EQ(dlut.GetTextIndex(), 3);
    EXPECT_EQ(dlut.GetGraphicsIndex(), 9);

    auto pTicket = LoadTicket(L"");
    // 65535 is the largest value that fits in 16 bits. Seeing it come out unchanged shows that the
    // index is written as unsigned and not as -1.
    DlutContentTypeData(0, 0, 1, 2, 65535).Write(pTicket.Get());
    EXPECT_EQ(Select(pTicket.Get(), L"//psf:Option/psf:Property/psf:Value"),
              (std::vector<std::wstring>{L"1", L"2", L"65535"}));
}

// The order of the values in each list is kept, both when reading and when writing.
TEST(OptionalPjlJobAttributesData, ReadsAndWritesListsInDocumentOrder)
{
    OptionalPjlJobAttributesData attributes;
    attributes.Read(
        LoadTicket(Feature(L"ns0000:JobOptionalPjlJobAttributes", L"ns0000:ImageParameters",
                           Strings(L"ns0000:Color", {L"@A=1", L"@B=2", L"@C=3"}) + Strings(L"ns0000:None", {L"@D=4"})))
            .Get());
    EXPECT_EQ(attributes.GetColorList(), (std::vector<std::wstring>{L"@A=1", L"@B=2", L"@C=3"}));
    // An absent list property reads as an empty list.
    EXPECT_TRUE(attributes.GetGrayscaleList().empty());
    EXPECT_EQ(attributes.GetNoneList(), std::vector<std::wstring>{L"@D=4"});

    // Emptying one list checks that Write still emits its property, just without values. Grayscale
    // was absent from the first ticket and is written the same way.
    attributes.SetNoneList({});
    auto pTicket = LoadTicket(L"");
    attributes.Write(pTicket.Get());
    EXPECT_EQ(Select(pTicket.Get(), L"//psf:Option/psf:Property"),
              (std::vector<std::wstring>{L"ns0000:Color", L"ns0000:Grayscale", L"ns0000:None"}));
    EXPECT_TRUE(Select(pTicket.Get(), L"//psf:Property[@name='ns0000:None']/psf:Value").empty());
    OptionalPjlJobAttributesData read;
    // The stale entry must disappear: an empty property replaces the list and does not leave the
    // earlier content.
    read.SetNoneList({L"stale"});
    read.Read(pTicket.Get());
    EXPECT_EQ(read.GetColorList(), attributes.GetColorList());
    EXPECT_TRUE(read.GetNoneList().empty());
}

// Runs its tests with "zq" as the private prefix, so that names built from the configurable prefix
// can be told apart from names with ns0000 fixed in them.
class FeedOrientationTest : public testing::Test
{
protected:
    // The properties take the driver's prefix, the feature the fixed one.
    void SetUp() override { PrintSchemaHandler::SetPrivateNamespace(L"zq"); }
    // The prefix is static state shared by all tests in the process. It has to go back to ns0000,
    // which the other tests use in their tickets, and TearDown runs even after a failed assertion.
    void TearDown() override { PrintSchemaHandler::SetPrivateNamespace(L"ns0000"); }
};

TEST_F(FeedOrientationTest, ListsMediaPerTrayUnderTheDriversPrefix)
{
    // The ticket says LongEdgeFirst under a job keyword, but the accessor is expected to report
    // ShortEdgeFirst at page scope. What this Read takes from the ticket is the media lists.
    FeedOrientationData feed;
    feed.Read(
        LoadTicket(Feature(L"ns0000:JobFeedOrientation", L"ns0000:LongEdgeFirst",
                           Strings(L"zq:Auto", {L"ISOA5"}) + Strings(L"zq:Tray1", {L"ISOA4", L"psk:ISOA3"}) +
                               Strings(L"zq:Bypass", {L"NorthAmericaLetter"}) + Strings(L"ns0000:Tray2", {L"ISOA4"})))
            .Get());
    EXPECT_EQ(feed.GetOptionId(), FeedOrientationSchema::ShortEdgeFirst);
    EXPECT_EQ(feed.GetScope(), Scope::Page);
    EXPECT_EQ(feed.GetTray1List(), (std::vector<std::wstring>{L"ISOA4", L"psk:ISOA3"}));
    // The ticket does list media for Tray2, but under ns0000. With "zq" configured that property
    // is a different name, so the list stays empty.
    EXPECT_TRUE(feed.GetTray2List().empty());

    // Each bin is looked up in one list. Tray1 and Tray2 use their own and Manual uses Bypass.
    // Tray3, AutoSelect and the unknown bin 42 are answered from Auto, which holds only ISOA5.
    // That is why ISOA5 is listed for them, while ISOA4 is not listed for Cassette.
    const struct
    {
        int media, inputBin;
        bool listed;
    } cases[] = {
        {MediaSizeSchema::ISOA4, InputBinSchema::Tray1, true},
        {MediaSizeSchema::ISOA4, InputBinSchema::Tray2, false},
        // An entry with a prefix matches nothing.
        {MediaSizeSchema::ISOA3, InputBinSchema::Tray1, false},
        {MediaSizeSchema::ISOA5, InputBinSchema::Tray3, true},
        {MediaSizeSchema::ISOA5, InputBinSchema::AutoSelect, true},
        {MediaSizeSchema::ISOA5, 42, true},
        {MediaSizeSchema::ISOA4, InputBinSchema::Cassette, false},
        {MediaSizeSchema::NorthAmericaLetter, InputBinSchema::Manual, true},
    };
    for (const auto& query : cases)
    {
        // The media and bin ids are added to the message because all rows share this one
        // assertion.
        EXPECT_EQ(feed.IsListed(query.media, query.inputBin), query.listed) << query.media << " in " << query.inputBin;
    }

    auto pTicket = LoadTicket(L"");
    // Only the feature and its option are written. The media lists are input for IsListed and do
    // not travel back into a ticket, although three of them are filled here.
    feed.Write(pTicket.Get());
    EXPECT_EQ(Select(pTicket.Get(), L"//psf:Feature[@name='ns0000:JobFeedOrientation']/psf:Option"),
              std::vector<std::wstring>{L"ns0000:ShortEdgeFirst"});
    EXPECT_TRUE(Select(pTicket.Get(), L"//psf:Property").empty());
}

// Ties the ticket built into the driver to the accessors: each private feature read here must be
// present and complete, since a missing DLUT index, for example, would make Read throw.
TEST(BuiltInTicket, GivesTheDriversDefaultsToEveryPrivateAccessor)
{
    auto pTicket = LoadBuiltInPrintTicket();
    CompressData compress(-1, -1, 0, 0);
    // The indexes start at 9 so that the zeros expected below cannot be leftovers.
    DlutContentTypeData dlut(-1, -1, 9, 9, 9);
    TeskTypeData tesk(-1, -1);
    OptionalPjlJobAttributesData attributes;
    compress.Read(pTicket.Get());
    dlut.Read(pTicket.Get());
    tesk.Read(pTicket.Get());
    attributes.Read(pTicket.Get());
    EXPECT_EQ(compress.GetOptionId(), CompressSchema::Type1);
    EXPECT_EQ(compress.GetThreshold(), 1073741824u);
    EXPECT_EQ(compress.GetAlignementBytes(), 8);
    EXPECT_EQ(std::vector<int>({dlut.GetImageIndex(), dlut.GetTextIndex(), dlut.GetGraphicsIndex()}),
              (std::vector<int>{0, 0, 0}));
    EXPECT_EQ(tesk.GetOptionId(), TeskTypeSchema::Type6);
    EXPECT_EQ(attributes.GetColorList().size(), 12u);
    EXPECT_EQ(attributes.GetGrayscaleList().size(), 12u);
    // This list has one entry more than the other two, and its last entry is checked by value, so
    // a dropped or reordered tail is noticed.
    EXPECT_EQ(attributes.GetNoneList().size(), 13u);
    EXPECT_EQ(attributes.GetNoneList().back(), L"@FCMS=ON");
}

}  // namespace
