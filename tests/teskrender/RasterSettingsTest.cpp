// The raster settings as the merged tickets leave them: the ticket parameters, the TESK and compression settings
// and the compression stage they choose.
#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <typeinfo>

#include "CompressConfiguration.h"
#include "PrintTicketParams.h"
#include "RasterFilterManager.h"
#include "TeskConfiguration.h"
#include "TicketFixture.h"
#include "rasterfilter/Alla5chAddMarkerRasterFilter.h"
#include "rasterfilter/Alla5chAligneRasterFilter.h"
#include "rasterfilter/Alla5chRasterFilter.h"
#include "rasterfilter/JbigAligneRasterFilter.h"
#include "rasterfilter/JbigRasterFilter.h"
#include "rasterfilter/PassThroughRasterFilter.h"

namespace
{

using keywords_test::LoadTicket;
using teskrender::CompressConfiguration;
using teskrender::PrintTicketParams;
using teskrender::TeskConfiguration;

std::wstring Feature(const std::wstring& feature, const std::wstring& option, const std::wstring& content = L"")
{
    return L"<psf:Feature name=\"" + feature + L"\"><psf:Option name=\"" + option + L"\">" + content +
           L"</psf:Option></psf:Feature>";
}

std::wstring Integer(const std::wstring& element, const std::wstring& name, int value)
{
    return L"<psf:" + element + L" name=\"" + name + L"\"><psf:Value xsi:type=\"xsd:integer\">" +
           std::to_wstring(value) + L"</psf:Value></psf:" + element + L">";
}

std::wstring Compress(const std::wstring& option, const std::wstring& properties)
{
    return Feature(L"ns0000:JobCompress", L"ns0000:" + option, properties);
}

struct Settings
{
    std::uint32_t teskType, teskVersion, trayCode, mismatch;
    std::uint32_t compressType, threshold;
    std::uint16_t alignementBytes;
    std::wstring paperType;
    bool collated;
    std::uint32_t copies;
};

Settings Read(PrintTicketParams& params)
{
    TeskConfiguration tesk;
    CompressConfiguration compress;
    tesk.Configure(params);
    compress.Configure(params);
    return {tesk.GetTeskType(),
            tesk.GetTeskVersion(),
            tesk.GetTrayCode(),
            tesk.GetPaperSizeMismatchSetting(),
            compress.GetCompressType(),
            compress.GetThreshold(),
            compress.GetAlignementBytes(),
            params.GetPaperTypeWord(),
            params.IsCollated(),
            params.GetCopies()};
}

void ExpectSettings(const Settings& actual, const Settings& expected, const std::string& label)
{
    EXPECT_EQ(actual.teskType, expected.teskType) << label;
    EXPECT_EQ(actual.teskVersion, expected.teskVersion) << label;
    EXPECT_EQ(actual.trayCode, expected.trayCode) << label;
    EXPECT_EQ(actual.mismatch, expected.mismatch) << label;
    EXPECT_EQ(actual.compressType, expected.compressType) << label;
    EXPECT_EQ(actual.threshold, expected.threshold) << label;
    EXPECT_EQ(actual.alignementBytes, expected.alignementBytes) << label;
    EXPECT_EQ(actual.paperType, expected.paperType) << label;
    EXPECT_EQ(actual.collated, expected.collated) << label;
    EXPECT_EQ(actual.copies, expected.copies) << label;
}

// The values of a ticket that names nothing: the parameters' own defaults.
const Settings kDefaults{1, 1, 1, 0, 1, 0, 1, L"OFF", true, 1};

Settings With(Settings settings, auto change)
{
    change(settings);
    return settings;
}

TEST(RasterSettings, FollowTheTicket)
{
    const struct
    {
        std::string label;
        std::wstring body;
        Settings expected;
    } cases[] = {
        {"empty ticket", L"", kDefaults},
        {"type 9 follows type 7", Feature(L"ns0000:JobTeskType", L"ns0000:Type9"),
         With(kDefaults, [](Settings& s) { s.teskType = 9; })},
        {"type 7", Feature(L"ns0000:JobTeskType", L"ns0000:Type7"),
         With(kDefaults, [](Settings& s) { s.teskType = 7; })},
        {"version 2", Feature(L"ns0000:JobTeskVersion", L"ns0000:Version2"),
         With(kDefaults, [](Settings& s) { s.teskVersion = 2; })},
        {"tray 5", Feature(L"psk:JobInputBin", L"psk:Tray5"), With(kDefaults, [](Settings& s) { s.trayCode = 6; })},
        {"manual feed", Feature(L"psk:PageInputBin", L"psk:Manual"),
         With(kDefaults, [](Settings& s) { s.trayCode = 0; })},
        {"tractor", Feature(L"psk:DocumentInputBin", L"psk:Tractor"), kDefaults},
        {"mismatch ignored", Feature(L"ns0000:JobPaperSizeMismatchSetting", L"ns0000:Ignore"),
         With(kDefaults, [](Settings& s) { s.mismatch = 1; })},
        {"JBIG aligned to 8", Compress(L"Type3", Integer(L"Property", L"ns0000:AlignementBytes", 8)),
         With(kDefaults,
              [](Settings& s)
              {
                  s.compressType = 5;
                  s.alignementBytes = 8;
              })},
        {"markers without alignment", Compress(L"Type2", L""),
         With(kDefaults, [](Settings& s) { s.compressType = 2; })},
        {"budget and out-of-range alignment",
         Compress(L"Type1", Integer(L"Property", L"ns0000:Threshold", 4096) +
                                Integer(L"Property", L"ns0000:AlignementBytes", 128)),
         With(kDefaults, [](Settings& s) { s.threshold = 4096; })},
        {"plain paper", Feature(L"psk:PageMediaType", L"psk:Plain"),
         With(kDefaults, [](Settings& s) { s.paperType = L"NORMAL"; })},
        {"postcard reload", Feature(L"psk:JobMediaType", L"psk:PostcardReload"),
         With(kDefaults, [](Settings& s) { s.paperType = L"POSTCARDREV"; })},
        {"uncollated copies",
         Feature(L"psk:JobCollateAllDocuments", L"psk:Uncollated") +
             Integer(L"ParameterInit", L"psk:JobCopiesAllDocuments", 3),
         With(kDefaults,
              [](Settings& s)
              {
                  s.collated = false;
                  s.copies = 3;
              })},
    };
    for (const auto& ticket : cases)
    {
        PrintTicketParams params;
        params.ReadFeatures(LoadTicket(ticket.body).Get());
        ExpectSettings(Read(params), ticket.expected, ticket.label);
    }
}

TEST(RasterSettings, AreTheSumOfEveryTicketLoaded)
{
    PrintTicketParams params;
    params.ReadFeatures(LoadTicket(Feature(L"psk:JobCollateAllDocuments", L"psk:Uncollated") +
                                   Feature(L"ns0000:JobTeskType", L"ns0000:Type3"))
                            .Get());
    // A page ticket without those features keeps what the job said.
    params.ReadFeatures(LoadTicket(Feature(L"psk:PageMediaType", L"psk:Labels")).Get());
    ExpectSettings(Read(params),
                   With(kDefaults,
                        [](Settings& s)
                        {
                            s.collated = false;
                            s.teskType = 3;
                            s.paperType = L"LABEL";
                        }),
                   "job then page");
}

TEST(RasterSettings, ReplayedCopiesReadAsCollatedForTheHeader)
{
    PrintTicketParams params;
    params.ReadFeatures(LoadTicket(Feature(L"psk:JobCollateAllDocuments", L"psk:Uncollated")).Get());
    EXPECT_FALSE(params.IsCollated());
    params.SetReplaysCopies(true);
    EXPECT_TRUE(params.IsCollated());
    EXPECT_FALSE(params.IsTicketCollated());
}

TEST(RasterSettings, AFailedStepKeepsItsFieldAndTheLaterOnes)
{
    PrintTicketParams params;
    params.ReadFeatures(
        LoadTicket(Feature(L"ns0000:JobTeskType", L"ns0000:Type2") + Feature(L"psk:JobInputBin", L"psk:Tray1")).Get());
    TeskConfiguration tesk;
    tesk.Configure(params);
    params.GetTeskType().SetOptionId(2);
    params.GetTeskVersion().SetOptionId(5);
    params.GetInputBin().SetOptionId(0);
    EXPECT_THROW(tesk.Configure(params), std::runtime_error);
    EXPECT_EQ(tesk.GetTeskType(), 3u);  // the step before the failing one took the new value
    EXPECT_EQ(tesk.GetTeskVersion(), 1u);
    EXPECT_EQ(tesk.GetTrayCode(), 2u);  // Tray1, from before

    CompressConfiguration compress;
    params.GetCompress().SetOptionId(3);
    EXPECT_THROW(compress.Configure(params), std::runtime_error);
    EXPECT_EQ(compress.GetCompressType(), CompressConfiguration::kLineCodec);
    EXPECT_EQ(compress.GetAlignementBytes(), 0u);
}

class FixedCompressConfiguration : public base::imaging::ICompressConfiguration
{
public:
    static constexpr std::uint32_t kThreshold = 1 << 20;  // bytes

    FixedCompressConfiguration(std::uint32_t compressType, std::uint16_t alignementBytes)
        : m_compressType(compressType), m_alignementBytes(alignementBytes)
    {
    }
    std::uint32_t GetCompressType() const override { return m_compressType; }
    std::uint32_t GetThreshold() const override { return kThreshold; }
    std::uint16_t GetAlignementBytes() const override { return m_alignementBytes; }

private:
    std::uint32_t m_compressType;
    std::uint16_t m_alignementBytes;
};

TEST(CreateCompressRasterFilter, PicksTheStageByTypeAndAlignment)
{
    using namespace teskrender::rasterfilter;
    const struct
    {
        std::uint32_t compressType;
        std::uint16_t alignementBytes;
        const std::type_info& stage;
    } cases[] = {
        {5, 8, typeid(JbigAligneRasterFilter)},       {5, 0, typeid(JbigRasterFilter)},
        {2, 4, typeid(Alla5chAddMarkerRasterFilter)}, {1, 4, typeid(Alla5chAligneRasterFilter)},
        {1, 0, typeid(Alla5chRasterFilter)},          {7, 0, typeid(Alla5chRasterFilter)},
    };
    PassThroughRasterFilter next(nullptr);
    for (const auto& choice : cases)
    {
        const std::shared_ptr<IRasterFilter> stage = teskrender::CreateCompressRasterFilter(
            &next, FixedCompressConfiguration(choice.compressType, choice.alignementBytes));
        EXPECT_EQ(typeid(*stage), choice.stage) << choice.compressType << " " << choice.alignementBytes;
    }
    // The marker stage cannot work without an alignment and refuses it.
    EXPECT_THROW(teskrender::CreateCompressRasterFilter(&next, FixedCompressConfiguration(2, 0)), std::exception);
}

}  // namespace
