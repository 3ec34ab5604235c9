#include "imaging/CST/Cst.h"

#include <gtest/gtest.h>

#include <latch>
#include <map>
#include <memory>
#include <set>
#include <stdexcept>
#include <thread>
#include <vector>

#include "LogCapture.h"
#include "exception/Exceptions.h"
#include "imaging/CST/CstParameter.h"
#include "imaging/CST/DlutParameterBridge.h"
#include "imaging/ImageType.h"

namespace
{

using namespace base::imaging::cst;
using base::imaging::DlutTable;
using base::imaging::IDlutParameter;
using base::imaging::ImageType;

class Configuration : public ICstConfiguration
{
public:
    std::int32_t GetOutImageType() override { return outImageType; }
    std::int32_t GetIcmMode() override { return icmMode; }
    std::uint16_t GetDlutIndex(std::int32_t key) override { return indexes.contains(key) ? indexes[key] : 0; }

    std::int32_t outImageType = ImageType::Cmyk;
    std::int32_t icmMode = kIcmModeNone;
    std::map<std::int32_t, std::uint16_t> indexes;
};

// A table whose every grid word is one colour: whatever goes through it shows that it was used.
class FlatDlut : public IDlutParameter
{
public:
    explicit FlatDlut(std::uint32_t word)
    {
        for (std::size_t value = 0; value < DlutTable::kCurveLength; ++value)
        {
            for (auto& curve : m_table.curves)
            {
                curve[value] = static_cast<std::uint8_t>(value);
            }
        }
        for (std::uint32_t& gridWord : m_table.grid)
        {
            gridWord = word;
        }
    }
    const DlutTable* GetTable() const override { return &m_table; }

private:
    DlutTable m_table{};
};

// Records what it is asked for; refuses the indexes it is told to, and answers null where told to.
class RecordingBridge : public DlutParameterBridge
{
public:
    const IDlutParameter* DoGetDlutParameter(std::uint16_t index) override
    {
        asked.push_back(index);
        if (refused.contains(index))
        {
            throw std::out_of_range("invalid index is specified.");
        }
        return answersNull ? nullptr : &table;
    }

    std::vector<std::uint16_t> asked;
    std::set<std::uint16_t> refused;
    bool answersNull = false;
    FlatDlut table{DlutTable::PackCmyk(1, 2, 3, 4)};
};

// Converts one mid-grey pixel with an alpha of 255.
std::vector<std::uint8_t> ConvertGrey(Cst& cst, std::uint16_t outBytes)
{
    const std::vector<std::uint8_t> in = {128, 128, 128, 255};
    std::vector<std::uint8_t> out(outBytes, 0xEE);
    const CstInterleavedLine inLine(in.data(), 4, 1);
    const CstInterleavedLine outLine(out.data(), outBytes, 1);
    cst.Transform(inLine.Get(), outLine.Get());
    return out;
}

template <typename Body>
void OnFreshThread(Body body)
{
    std::thread thread(body);
    thread.join();
}

TEST(CstTest, ParametersComeFromTheConfiguration)
{
    Configuration configuration;
    configuration.indexes = {{0, 300}, {1, 1}, {2, 2}};
    struct Case
    {
        std::int32_t icmMode;
        std::uint16_t id;
        std::int32_t answer;
    };
    const Case kCases[] = {{0, 293, 4}, {1, 293, 2}, {2, 293, 0}, {-1, 293, 0}, {0, 466, 300},
                           {0, 467, 1}, {0, 468, 2}, {0, 465, 0}, {0, 0, 0}};
    for (const Case& testCase : kCases)
    {
        configuration.icmMode = testCase.icmMode;
        EXPECT_EQ(GetCstParameter(configuration, testCase.id), testCase.answer) << testCase.id;
    }
}

TEST(CstTest, WithoutColourMatchingNoTableIsFetched)
{
    // On a thread that never set a provider.
    OnFreshThread(
        []
        {
            Configuration configuration;
            Cst cst(&configuration);
            cst.SetUp();
            EXPECT_EQ(cst.GetMode(), kCstModeCmyk);
            EXPECT_EQ(ConvertGrey(cst, 4), (std::vector<std::uint8_t>{0, 0, 0, 127}));

            configuration.outImageType = ImageType::K;
            configuration.icmMode = 9;  // not an option of the ticket: also no tables
            cst.SetUp();
            EXPECT_EQ(cst.GetMode(), kCstModeK);
            EXPECT_EQ(ConvertGrey(cst, 1), (std::vector<std::uint8_t>{127}));
        });
}

TEST(CstTest, ColourMatchingFetchesTextGraphicsImageByLowByte)
{
    for (const std::int32_t outImageType : {ImageType::Cmyk, ImageType::K})
    {
        RecordingBridge bridge;
        DlutParameterBridge::SetInstance(&bridge);
        Configuration configuration;
        configuration.outImageType = outImageType;
        configuration.icmMode = ICstConfiguration::kIcmModeZqAcct;
        configuration.indexes = {{ICstConfiguration::kImageKey, 300},
                                 {ICstConfiguration::kTextKey, 256},
                                 {ICstConfiguration::kGraphicsKey, 7}};
        Cst cst(&configuration);
        cst.SetUp();
        EXPECT_EQ(bridge.asked, (std::vector<std::uint16_t>{0, 7, 44})) << outImageType;
        if (outImageType == ImageType::Cmyk)
        {
            EXPECT_EQ(ConvertGrey(cst, 4), (std::vector<std::uint8_t>{1, 2, 3, 4}));
        }
        else
        {
            EXPECT_EQ(ConvertGrey(cst, 1), (std::vector<std::uint8_t>{127}));
        }
    }
}

TEST(CstTest, FailedSetUpLeavesNoState)
{
    RecordingBridge bridge;
    bridge.refused = {5};  // the Text plane's table, never read, still fails the band
    DlutParameterBridge::SetInstance(&bridge);
    Configuration configuration;
    configuration.icmMode = ICstConfiguration::kIcmModeZqAcct;
    configuration.indexes = {{ICstConfiguration::kTextKey, 5}};
    Cst cst(&configuration);
    EXPECT_THROW(cst.SetUp(), std::out_of_range);

    const std::vector<std::uint8_t> pixel(4, 0);
    const CstInterleavedLine line(pixel.data(), 4, 1);
    try
    {
        cst.Transform(line.Get(), line.Get());
        FAIL() << "converted without a state";
    }
    catch (const std::logic_error& error)
    {
        EXPECT_STREQ(error.what(), "m_pCST is null.");
    }
    EXPECT_THROW(cst.GetMode(), std::logic_error);

    // A working set-up after the failed one, and a second one over it.
    bridge.refused.clear();
    cst.SetUp();
    cst.SetUp();
    EXPECT_EQ(ConvertGrey(cst, 4), (std::vector<std::uint8_t>{1, 2, 3, 4}));
}

TEST(CstTest, BeforeSetUpNothingConverts)
{
    Configuration configuration;
    Cst cst(&configuration);
    const std::vector<std::uint8_t> pixel(4, 0);
    const CstInterleavedLine line(pixel.data(), 4, 1);
    EXPECT_THROW(cst.Transform(line.Get(), line.Get()), std::logic_error);
    EXPECT_THROW(cst.SetOutImageType(ImageType::K), std::logic_error);
}

TEST(CstTest, NullLinesAreLoggedAndRefused)
{
    Configuration configuration;
    Cst cst(&configuration);
    const std::vector<std::uint8_t> pixel(4, 0);
    const CstInterleavedLine line(pixel.data(), 4, 1);
    struct Case
    {
        const CstLine* pIn;
        const CstLine* pOut;
        const char* message;
    };
    // Checked before the state, and the input before the output.
    const Case kCases[] = {{nullptr, nullptr, ") : pIn is null.\n"},
                           {nullptr, line.Get(), ") : pIn is null.\n"},
                           {line.Get(), nullptr, ") : pOut is null.\n"}};
    for (const Case& testCase : kCases)
    {
        test::LogCapture log;
        try
        {
            cst.Transform(testCase.pIn, testCase.pOut);
            FAIL() << "accepted a null line";
        }
        catch (const std::invalid_argument& error)
        {
            const std::string text = error.what();
            EXPECT_TRUE(text.ends_with(testCase.message)) << text;
            EXPECT_NE(text.find("Cst.cpp("), std::string::npos) << text;
            ASSERT_EQ(log.Lines().size(), 1u);
            EXPECT_EQ(log.Lines()[0], std::make_pair(2, text));
        }
    }
}

TEST(CstTest, OtherOutputTypesAreRefused)
{
    Configuration configuration;
    configuration.outImageType = ImageType::Bgra;
    Cst cst(&configuration);
    EXPECT_THROW(cst.SetUp(), base::exception::NotSupportedException);
    EXPECT_THROW(cst.GetMode(), std::logic_error);

    configuration.outImageType = ImageType::K;
    cst.SetUp();
    EXPECT_THROW(cst.SetOutImageType(ImageType::LineCodedCmyk), base::exception::NotSupportedException);
    EXPECT_EQ(cst.GetMode(), kCstModeK);
}

TEST(CstTest, ProviderErrors)
{
    OnFreshThread(
        []
        {
            EXPECT_THROW(DlutParameterBridge::GetDlutParameter(0), std::logic_error);

            RecordingBridge bridge;
            DlutParameterBridge::SetInstance(&bridge);
            try
            {
                DlutParameterBridge::SetInstance(nullptr);
                FAIL() << "accepted a null provider";
            }
            catch (const std::invalid_argument& error)
            {
                EXPECT_STREQ(error.what(), "pDlutParameterBridge is null.");
            }
            EXPECT_EQ(DlutParameterBridge::GetDlutParameter(3), &bridge.table);

            bridge.answersNull = true;
            try
            {
                DlutParameterBridge::GetDlutParameter(3);
                FAIL() << "answered null";
            }
            catch (const std::logic_error& error)
            {
                EXPECT_STREQ(error.what(), "DoGetDlutParameter returns null.");
            }
        });
}

TEST(CstTest, EachThreadHasItsOwnProvider)
{
    // Two filters set their providers, then both convert: neither sees the other's table.
    std::latch bothSet(2);
    const auto convertWith = [&bothSet](std::uint32_t word, std::vector<std::uint8_t>* pResult)
    {
        RecordingBridge bridge;
        bridge.table = FlatDlut(word);
        DlutParameterBridge::SetInstance(&bridge);
        bothSet.arrive_and_wait();
        Configuration configuration;
        configuration.icmMode = ICstConfiguration::kIcmModeZqAcct;
        Cst cst(&configuration);
        cst.SetUp();
        *pResult = ConvertGrey(cst, 4);
    };
    std::vector<std::uint8_t> first;
    std::vector<std::uint8_t> second;
    std::thread one(convertWith, DlutTable::PackCmyk(10, 0, 0, 0), &first);
    std::thread two(convertWith, DlutTable::PackCmyk(0, 20, 0, 0), &second);
    one.join();
    two.join();
    EXPECT_EQ(first, (std::vector<std::uint8_t>{10, 0, 0, 0}));
    EXPECT_EQ(second, (std::vector<std::uint8_t>{0, 20, 0, 0}));
}

}  // namespace
