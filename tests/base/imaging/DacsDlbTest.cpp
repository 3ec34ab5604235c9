#include "imaging/dacs/DacsDlb.h"

#include <gtest/gtest.h>

#include <random>
#include <sstream>
#include <stdexcept>
#include <string>

#include "DacsFileBuilder.h"
#include "LogCapture.h"
#include "imaging/IDlutParameter.h"
#include "imaging/dacs/DlutParameter.h"
#include "imaging/dacs/IEEParameter.h"
#include "imaging/dacs/ITrappingParameter.h"

namespace
{

using base::imaging::DlutTable;
using base::imaging::IDlutParameter;
using base::imaging::IEEParameter;
using base::imaging::ITrappingParameter;
using base::imaging::dacs::DacsDlb;
using base::imaging::dacs::IParameterBlock;
using namespace test::dacs;

constexpr char kDlutBlock[] = "P_DLUT_______PRT_LM1_V01";

std::uint32_t GridOf(int b, int g, int r)
{
    return DlutTable::PackCmyk(static_cast<std::uint8_t>(b), static_cast<std::uint8_t>(g), static_cast<std::uint8_t>(r),
                               0x5A);
}

void ReadInto(DacsDlb& reader, const Bytes& bytes)
{
    std::istringstream stream(AsString(bytes), std::ios::binary);
    reader.Read(stream);
}

const IDlutParameter* DlutAt(const IParameterBlock* pBlock, std::uint16_t index)
{
    return dynamic_cast<const IDlutParameter*>(pBlock->GetParameter(index));
}

// Reading must be refused with the located format error, logged once at level 2.
void ExpectRefused(const Bytes& bytes, DacsDlb& reader)
{
    test::LogCapture log;
    try
    {
        ReadInto(reader, bytes);
        FAIL() << "the file was accepted";
    }
    catch (const std::runtime_error& error)
    {
        const std::string text = error.what();
        EXPECT_TRUE(text.ends_with(") : invalid dacs file format.\n")) << text;
        ASSERT_EQ(log.Lines().size(), 1u);
        EXPECT_EQ(log.Lines()[0].first, 2);
        EXPECT_EQ(log.Lines()[0].second, text);
    }
}

void ExpectRefused(const Bytes& bytes)
{
    DacsDlb reader;
    ExpectRefused(bytes, reader);
}

Bytes OneDlutBlockFile(Layout* pLayout = nullptr)
{
    return DacsFileBuilder()
        .AddBlock({kDlutBlock, {DlutRecord("DL00", GridOf), DlutRecord("DL01", GridOf)}, {1, 0}})
        .Build(pLayout);
}

TEST(DacsDlbTest, ReadsHeaderAndDlutBlockThroughItsIndexTable)
{
    DacsDlb reader;
    ReadInto(reader, DacsFileBuilder()
                         .HeaderText("0123456789abcdefXYZ")
                         .AddBlock({kDlutBlock, {DlutRecord("DL00", GridOf), DlutRecord("DL01", GridOf)}, {1, 0}})
                         .Build());

    EXPECT_STREQ(reader.GetName(), "HOST_DRV");
    EXPECT_STREQ(reader.GetHeaderText(), "0123456789abcdef");
    const IParameterBlock* pBlock = reader.GetParameterBlock(kDlutBlock);
    ASSERT_NE(pBlock, nullptr);
    EXPECT_STREQ(pBlock->GetName(), kDlutBlock);
    ASSERT_EQ(pBlock->GetParameterCount(), 2u);
    EXPECT_STREQ(pBlock->GetParameter(0)->GetName(), "DL01");
    EXPECT_STREQ(pBlock->GetParameter(1)->GetName(), "DL00");
    try
    {
        pBlock->GetParameter(2);
        FAIL() << "index 2 was accepted";
    }
    catch (const std::out_of_range& error)
    {
        EXPECT_STREQ(error.what(), "invalid index is specified.");
    }
    EXPECT_EQ(reader.GetParameterBlock("P_DLUT_______PRT_LM1_V0"), nullptr);
    EXPECT_EQ(reader.GetParameterBlock("p_DLUT_______PRT_LM1_V01"), nullptr);
}

TEST(DacsDlbTest, DlutRecordHasBigEndianGridAndIdentityCurves)
{
    const auto grid = [](int b, int g, int r) -> std::uint32_t
    { return b == 1 && g == 2 && r == 3 ? 0x11223344u : GridOf(b, g, r); };
    DacsDlb reader;
    ReadInto(reader, DacsFileBuilder().AddBlock({kDlutBlock, {DlutRecord("DL00", grid)}, {0}}).Build());

    const IDlutParameter* pDlut = DlutAt(reader.GetParameterBlock(kDlutBlock), 0);
    ASSERT_NE(pDlut, nullptr);
    const DlutTable* pTable = pDlut->GetTable();
    EXPECT_EQ(pTable->grid[DlutTable::GridIndex(1, 2, 3)], 0x11223344u);
    EXPECT_EQ(pTable->grid[DlutTable::GridIndex(16, 0, 5)], GridOf(16, 0, 5));
    EXPECT_EQ(pTable->grid[DlutTable::GridIndex(0, 16, 0)], GridOf(0, 16, 0));
    for (const auto& curve : pTable->curves)
    {
        for (int value = 0; value < 256; ++value)
        {
            ASSERT_EQ(curve[value], value);
        }
    }
}

TEST(DacsDlbTest, TrappingRecordKeepsTheNamedBits)
{
    struct Case
    {
        std::uint32_t w1;
        std::uint8_t enabled;
        std::uint16_t size;
    };
    const Case kCases[] = {{0x00000003, 1, 5}, {0x00000000, 0, 3}, {0xFFFFFFFC, 0, 3}, {0x00000002, 0, 5}};
    for (const Case& testCase : kCases)
    {
        DacsDlb reader;
        ReadInto(reader, DacsFileBuilder()
                             .AddBlock({"P_TRP_1",
                                        {TrappingRecord("TR00", {testCase.w1, 0xA0A1A2A3, 0xFFFFFFB0, 0xFFFFFC0C,
                                                                 0xD0D1D2D3, 0xFFE0E1E2})},
                                        {0}})
                             .Build());
        const auto* pTrapping =
            dynamic_cast<const ITrappingParameter*>(reader.GetParameterBlock("P_TRP_1")->GetParameter(0));
        ASSERT_NE(pTrapping, nullptr);
        EXPECT_EQ(pTrapping->IsEnabled(), testCase.enabled) << testCase.w1;
        EXPECT_EQ(pTrapping->GetSize(), testCase.size) << testCase.w1;
        EXPECT_EQ(pTrapping->GetValueA0(), 0xA0);
        EXPECT_EQ(pTrapping->GetValueA1(), 0xA1);
        EXPECT_EQ(pTrapping->GetValueA2(), 0xA2);
        EXPECT_EQ(pTrapping->GetValueA3(), 0xA3);
        EXPECT_EQ(pTrapping->GetValueB(), 0xB0);
        EXPECT_EQ(pTrapping->GetValueC(), 0xC0C);
        EXPECT_EQ(pTrapping->GetValueD0(), 0xD0);
        EXPECT_EQ(pTrapping->GetValueD3(), 0xD3);
        EXPECT_EQ(pTrapping->GetValueE0(), 0xE0);
        EXPECT_EQ(pTrapping->GetValueE1(), 0xE1);
        EXPECT_EQ(pTrapping->GetValueE2(), 0xE2);
        EXPECT_STREQ(reader.GetParameterBlock("P_TRP_1")->GetParameter(0)->GetName(), "TR00");
    }
}

TEST(DacsDlbTest, EdgeEnhancementRecordStoresChannelThreeFirst)
{
    // Value words for file channel n (channels 3, 0, 1, 2): A = 0xA0 + n, B = 0xB0 + n, E = 0xE0 + n,
    // D = 0xD0 + n, C = 0xC00 + n.
    std::vector<std::uint32_t> values;
    for (std::uint32_t n = 0; n < 4; ++n)
    {
        values.push_back(0xFF000000 | ((0xA0 + n) << 16) | ((0xB0 + n) << 8) | (0xE0 + n));
        values.push_back(0xFF00F000 | ((0xD0 + n) << 16) | (0xC00 + n));
    }
    const auto curve = [](int level, int fileChannel) { return static_cast<std::uint8_t>(level + 64 * fileChannel); };
    DacsDlb reader;
    ReadInto(
        reader,
        DacsFileBuilder().AddBlock({"P_EE", {EdgeEnhancementRecord("EE00", 0x000000A0, values, curve)}, {0}}).Build());
    const auto* pEe = dynamic_cast<const IEEParameter*>(reader.GetParameterBlock("P_EE")->GetParameter(0));
    ASSERT_NE(pEe, nullptr);

    EXPECT_EQ(pEe->GetFlagA(), 0);              // bit 6
    EXPECT_EQ(pEe->GetFlagB(), 1);              // bit 5
    EXPECT_EQ(pEe->GetFlagC(), 1);              // bit 7
    const int kFilePosition[4] = {1, 2, 3, 0};  // where channels 0 to 3 stand in the file
    for (std::uint8_t channel = 0; channel < 4; ++channel)
    {
        const int n = kFilePosition[channel];
        EXPECT_EQ(pEe->GetValueA(channel), 0xA0 + n) << int{channel};
        EXPECT_EQ(pEe->GetValueB(channel), 0xB0 + n) << int{channel};
        EXPECT_EQ(pEe->GetValueC(channel), 0xC00 + n) << int{channel};
        EXPECT_EQ(pEe->GetValueD(channel), 0xD0 + n) << int{channel};
        EXPECT_EQ(pEe->GetValueE(channel), 0xE0 + n) << int{channel};
        EXPECT_EQ(pEe->GetCurve(channel, 0), curve(0, n));
        EXPECT_EQ(pEe->GetCurve(channel, 200), curve(200, n));
    }
    EXPECT_THROW(pEe->GetValueA(4), std::out_of_range);
    EXPECT_THROW(pEe->GetCurve(4, 0), std::out_of_range);
}

TEST(DacsDlbTest, FilesBlocksByTheirOwnNames)
{
    // Two blocks of one name: the later wins. A block without a known prefix is kept without records. A block
    // without records has no index entries whatever its index count says.
    Layout layout;
    Bytes bytes = DacsFileBuilder()
                      .AddBlock({kDlutBlock, {DlutRecord("OLD0", GridOf)}, {0}})
                      .AddBlock({kDlutBlock, {DlutRecord("NEW0", GridOf)}, {0}})
                      .AddBlock({"P_DLUT_EMPTY", {}, {}})
                      .AddBlock({"X_OTHER", {}, {}})
                      .Build(&layout);
    PutBigEndian32(bytes, layout.blockPositions[2] + 32, 5);  // index count of the empty block
    DacsDlb reader;
    ReadInto(reader, bytes);

    EXPECT_STREQ(reader.GetParameterBlock(kDlutBlock)->GetParameter(0)->GetName(), "NEW0");
    EXPECT_EQ(reader.GetParameterBlock("P_DLUT_EMPTY")->GetParameterCount(), 0u);
    EXPECT_THROW(reader.GetParameterBlock("P_DLUT_EMPTY")->GetParameter(0), std::out_of_range);
    ASSERT_NE(reader.GetParameterBlock("X_OTHER"), nullptr);
    EXPECT_EQ(reader.GetParameterBlock("X_OTHER")->GetParameterCount(), 0u);
}

TEST(DacsDlbTest, SharedRecordsAndEntriesAreReadOnce)
{
    // Two offsets naming one record, and two directory entries naming one block, are one object each.
    Layout layout;
    Bytes bytes = DacsFileBuilder()
                      .AddBlock({kDlutBlock, {DlutRecord("DL00", GridOf), DlutRecord("DL01", GridOf)}, {0, 1}})
                      .AddBlock({"P_SECOND", {}, {}})
                      .Build(&layout);
    const std::size_t firstOffset = layout.blockPositions[0] + 32;
    PutBigEndian32(bytes, firstOffset + 4,
                   static_cast<std::uint32_t>(layout.recordPositions[0][0] - layout.blockPositions[0]));
    PutBigEndian32(bytes, 32 + 28 + 24, static_cast<std::uint32_t>(layout.blockPositions[0]));
    DacsDlb reader;
    ReadInto(reader, bytes);

    const IParameterBlock* pBlock = reader.GetParameterBlock(kDlutBlock);
    EXPECT_EQ(pBlock->GetParameter(0), pBlock->GetParameter(1));
    EXPECT_EQ(reader.GetParameterBlock("P_SECOND"), nullptr);
}

TEST(DacsDlbTest, RecordOffsetsWrapRoundToRecordsBeforeTheBlock)
{
    Layout layout;
    Bytes bytes = DacsFileBuilder().AddBlock({kDlutBlock, {DlutRecord("DL00", GridOf)}, {0}}).Build(&layout);
    // Move the block behind its record and point the offset back at the record.
    Bytes block(bytes.begin() + static_cast<std::ptrdiff_t>(layout.blockPositions[0]),
                bytes.begin() + static_cast<std::ptrdiff_t>(layout.recordPositions[0][0]));
    const std::size_t newBlock = bytes.size();
    bytes.insert(bytes.end(), block.begin(), block.end());
    PutBigEndian32(bytes, 32 + 24, static_cast<std::uint32_t>(newBlock));
    PutBigEndian32(bytes, newBlock + 32, static_cast<std::uint32_t>(layout.recordPositions[0][0] - newBlock));
    std::fill(bytes.begin() + static_cast<std::ptrdiff_t>(layout.blockPositions[0]),
              bytes.begin() + static_cast<std::ptrdiff_t>(layout.recordPositions[0][0]), 0);

    DacsDlb reader;
    ReadInto(reader, bytes);
    EXPECT_STREQ(reader.GetParameterBlock(kDlutBlock)->GetParameter(0)->GetName(), "DL00");
}

TEST(DacsDlbTest, SecondFileReplacesOnlyTheBlocksItNames)
{
    DacsDlb reader;
    ReadInto(reader, DacsFileBuilder()
                         .AddBlock({kDlutBlock, {DlutRecord("OLD0", GridOf)}, {0}})
                         .AddBlock({"P_TRP_KEPT", {TrappingRecord("TR00", {1, 2, 3, 4, 5, 6})}, {0}})
                         .Build());
    ReadInto(reader,
             DacsFileBuilder().HeaderText("second").AddBlock({kDlutBlock, {DlutRecord("NEW0", GridOf)}, {0}}).Build());

    EXPECT_STREQ(reader.GetHeaderText(), "second");
    EXPECT_STREQ(reader.GetParameterBlock(kDlutBlock)->GetParameter(0)->GetName(), "NEW0");
    ASSERT_NE(reader.GetParameterBlock("P_TRP_KEPT"), nullptr);
    EXPECT_EQ(reader.GetParameterBlock("P_TRP_KEPT")->GetParameterCount(), 1u);
}

TEST(DacsDlbTest, EmptyDirectoryReadsAsNoBlocks)
{
    DacsDlb reader;
    ReadInto(reader, DacsFileBuilder().Build());
    EXPECT_STREQ(reader.GetName(), "HOST_DRV");
    EXPECT_EQ(reader.GetParameterBlock(kDlutBlock), nullptr);
}

TEST(DacsDlbTest, RefusesAWrongMagicOrAShortHeader)
{
    const Bytes good = DacsFileBuilder().Build();
    for (std::size_t position = 0; position < 8; ++position)
    {
        Bytes bytes = good;
        bytes[position] ^= 0x20;
        ExpectRefused(bytes);
    }
    ExpectRefused(Bytes(good.begin(), good.begin() + 31));
    ExpectRefused(Bytes());
}

// Files that end early, or whose counts, offsets or record numbers the file cannot hold.
TEST(DacsDlbTest, RefusesWhatTheFileCannotHold)
{
    Layout layout;
    const Bytes good = OneDlutBlockFile(&layout);
    const std::size_t block = layout.blockPositions[0];
    const std::size_t records = layout.recordPositions[0][0];
    const std::size_t indexCount = block + 32 + 8;
    const auto relative = [block](std::size_t position) { return static_cast<std::uint32_t>(position - block); };

    struct Case
    {
        const char* what;
        std::size_t position;  // where a big-endian word is put; SIZE_MAX: cut the file there instead
        std::uint32_t value;
    };
    const Case kCases[] = {
        {"file cut inside the second record", SIZE_MAX, static_cast<std::uint32_t>(good.size() - 1)},
        {"file cut inside the offsets", SIZE_MAX, static_cast<std::uint32_t>(block + 34)},
        {"file cut inside the directory", SIZE_MAX, 40},
        {"block count beyond the file", 28, 0xFFFFFFFF},
        {"block position beyond the file", 32 + 24, static_cast<std::uint32_t>(good.size())},
        {"record count beyond the file", block + 28, 0x40000000},
        {"index count beyond the file", indexCount, 0x7FFFFFFF},
        {"record offset beyond the file", block + 32, relative(good.size() - 100)},
        {"record offset far beyond the file", block + 32, 0x7FFFFFF0},
        {"records that overlap", block + 36, relative(records + 4)},
        {"record over its own block", block + 32, 0},
        {"record over the directory", block + 32, static_cast<std::uint32_t>(-static_cast<std::int64_t>(block))},
        {"block over the directory", 32 + 24, 20},
        {"record number out of range", indexCount + 4, 0x00020000},
    };
    for (const Case& testCase : kCases)
    {
        SCOPED_TRACE(testCase.what);
        Bytes bytes = good;
        if (testCase.position == SIZE_MAX)
        {
            bytes.resize(testCase.value);
        }
        else
        {
            PutBigEndian32(bytes, testCase.position, testCase.value);
        }
        ExpectRefused(bytes);
    }
}

TEST(DacsDlbTest, KeepsTheBlocksReadBeforeARefusal)
{
    Layout layout;
    Bytes bytes = DacsFileBuilder()
                      .AddBlock({"P_TRP_FIRST", {TrappingRecord("TR00", {1, 2, 3, 4, 5, 6})}, {0}})
                      .AddBlock({kDlutBlock, {DlutRecord("DL00", GridOf)}, {0}})
                      .Build(&layout);
    bytes.resize(bytes.size() - 1);
    DacsDlb reader;
    ExpectRefused(bytes, reader);

    ASSERT_NE(reader.GetParameterBlock("P_TRP_FIRST"), nullptr);
    EXPECT_EQ(reader.GetParameterBlock("P_TRP_FIRST")->GetParameterCount(), 1u);
    EXPECT_EQ(reader.GetParameterBlock(kDlutBlock), nullptr);
}

TEST(DacsDlbTest, RecordReadAloneRefusesAShortStream)
{
    const Bytes record = DlutRecord("DL00", GridOf);
    base::imaging::dacs::DlutParameter parameter;
    std::istringstream whole(AsString(record), std::ios::binary);
    parameter.Read(whole);
    EXPECT_STREQ(parameter.GetName(), "DL00");
    EXPECT_EQ(parameter.GetTable()->grid[DlutTable::kGridWords - 1], GridOf(16, 16, 16));

    std::istringstream cut(AsString(Bytes(record.begin(), record.end() - 1)), std::ios::binary);
    test::LogCapture log;
    EXPECT_THROW(parameter.Read(cut), std::runtime_error);
}

}  // namespace

namespace
{

TEST(DacsDlbTest, DamagedFilesAreReadOrRefused)
{
    // Damage in the structural bytes (header, directory, blocks) and cuts anywhere: each file either reads or
    // is refused with the format error, and nothing it holds points outside what was read.
    Layout layout;
    const Bytes good = DacsFileBuilder()
                           .AddBlock({"P_TRP_1", {TrappingRecord("TR00", {1, 2, 3, 4, 5, 6})}, {0, 0}})
                           .AddBlock({"P_EE_1",
                                      {EdgeEnhancementRecord("EE00", 0, std::vector<std::uint32_t>(8, 0),
                                                             [](int, int) { return std::uint8_t{7}; })},
                                      {0}})
                           .AddBlock({kDlutBlock, {DlutRecord("DL00", GridOf)}, {0}})
                           .Build(&layout);
    std::vector<std::size_t> structural;
    for (std::size_t position = 0; position < layout.recordPositions[0][0]; ++position)
    {
        structural.push_back(position);
    }
    for (const std::size_t block : layout.blockPositions)
    {
        for (std::size_t position = block; position < block + 44; ++position)
        {
            structural.push_back(position);
        }
    }
    std::mt19937 random(5);
    int refused = 0;
    for (int round = 0; round < 3000; ++round)
    {
        Bytes bytes = good;
        for (int damage = 0; damage < 1 + round % 3; ++damage)
        {
            bytes.at(structural[random() % structural.size()]) = static_cast<std::uint8_t>(random());
        }
        if (round % 5 == 0)
        {
            bytes.resize(random() % bytes.size());
        }
        DacsDlb reader;
        try
        {
            test::LogCapture log;
            ReadInto(reader, bytes);
        }
        catch (const std::runtime_error& error)
        {
            ASSERT_TRUE(std::string(error.what()).ends_with(") : invalid dacs file format.\n")) << error.what();
            ++refused;
        }
        for (const char* pName : {"P_TRP_1", "P_EE_1", kDlutBlock})
        {
            const IParameterBlock* pBlock = reader.GetParameterBlock(pName);
            for (std::uint64_t index = 0; pBlock != nullptr && index < pBlock->GetParameterCount(); ++index)
            {
                ASSERT_NE(pBlock->GetParameter(static_cast<std::uint16_t>(index)), nullptr);
            }
        }
    }
    EXPECT_GT(refused, 0);
    EXPECT_LT(refused, 3000);
}

}  // namespace
