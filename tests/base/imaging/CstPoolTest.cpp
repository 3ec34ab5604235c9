#include "imaging/CST/CstPool.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <random>
#include <string>
#include <utility>
#include <vector>

namespace
{

using namespace base::imaging::cst;

// Unit offset from the arena start and size in units of a free block.
using FreeBlock = std::pair<std::ptrdiff_t, std::uint32_t>;

class CstPoolTest : public ::testing::Test
{
protected:
    CstPool* Pool() { return m_pRoot->pPool; }

    std::byte* AtUnit(std::ptrdiff_t unit) { return Pool()->pArenaStart + unit * kCstPoolUnit; }

    // The payload address of the block whose header is at that unit.
    void* PayloadAtUnit(std::ptrdiff_t unit) { return AtUnit(unit + 1); }

    void* AllocUnits(std::uint32_t units) { return CstPool_Alloc(Pool(), (units - 1) * kCstPoolUnit); }

    std::vector<FreeBlock> FreeBlocks()
    {
        std::vector<FreeBlock> blocks;
        if (Pool()->pRover == nullptr)
        {
            return blocks;
        }
        for (CstPoolHeader* pBlock = Pool()->sentinel.pNext; pBlock != &Pool()->sentinel; pBlock = pBlock->pNext)
        {
            const auto offset = reinterpret_cast<std::byte*>(pBlock) - Pool()->pArenaStart;
            blocks.emplace_back(offset / static_cast<std::ptrdiff_t>(kCstPoolUnit), pBlock->size);
        }
        return blocks;
    }

    std::unique_ptr<std::byte[]> m_buffer = std::make_unique_for_overwrite<std::byte[]>(kCstPoolBufferSize);
    CstPoolRoot* m_pRoot = CstPool_Initialize(m_buffer.get());
};

TEST_F(CstPoolTest, InitialisedRecordLiesBehindTheRoot)
{
    EXPECT_EQ(reinterpret_cast<std::byte*>(m_pRoot), m_buffer.get());
    EXPECT_EQ(reinterpret_cast<std::byte*>(Pool()), m_buffer.get() + sizeof(CstPoolRoot));
    EXPECT_EQ(m_pRoot->pContext, nullptr);
    const auto arena = reinterpret_cast<std::uintptr_t>(Pool()->pArenaStart);
    const auto recordEnd = reinterpret_cast<std::uintptr_t>(Pool() + 1);
    EXPECT_EQ(arena % kCstPoolUnit, 0u);
    EXPECT_GE(arena, recordEnd);
    EXPECT_LT(arena, recordEnd + kCstPoolUnit);
    EXPECT_LE(Pool()->pArenaStart + std::size_t{kCstPoolLimitUnits} * kCstPoolUnit,
              m_buffer.get() + kCstPoolBufferSize);
    EXPECT_EQ(Pool()->pRover, nullptr);
}

TEST_F(CstPoolTest, FirstAllocationIsTheTailOfTheFirstStep)
{
    void* pBlock = CstPool_Alloc(Pool(), 56);
    EXPECT_EQ(pBlock, PayloadAtUnit(1019));
    EXPECT_EQ(Pool()->usedUnits, 1024);
    EXPECT_EQ(FreeBlocks(), (std::vector<FreeBlock>{{0, 1019}}));
}

TEST_F(CstPoolTest, ZeroBytesStillTakeTheHeaderUnit)
{
    void* pFirst = CstPool_Alloc(Pool(), 0);
    void* pSecond = CstPool_Alloc(Pool(), 0);
    EXPECT_EQ(pFirst, PayloadAtUnit(1023));
    EXPECT_EQ(pSecond, PayloadAtUnit(1022));
    EXPECT_EQ(FreeBlocks(), (std::vector<FreeBlock>{{0, 1022}}));
}

TEST_F(CstPoolTest, BestFitPrefersAnExactBlockThenTheSmallestSurplusMetFirst)
{
    // Blocks are carved from the top of the step downwards: X1 1013-1023, X2 990-1010, X3 977-987, each kept
    // apart by a small block that stays in use.
    void* pX1 = AllocUnits(11);
    AllocUnits(2);
    void* pX2 = AllocUnits(21);
    AllocUnits(2);
    void* pX3 = AllocUnits(11);
    AllocUnits(2);
    ASSERT_EQ(pX3, PayloadAtUnit(977));
    CstPool_Free(Pool(), pX1);
    CstPool_Free(Pool(), pX2);
    CstPool_Free(Pool(), pX3);
    ASSERT_EQ(FreeBlocks(), (std::vector<FreeBlock>{{0, 975}, {977, 11}, {990, 21}, {1013, 11}}));

    // Ten units: X3 and X1 both leave one unit over; X3 comes first after the rover, and gives its tail.
    EXPECT_EQ(AllocUnits(10), PayloadAtUnit(978));
    // Eleven units: X2 would leave ten, but X1 fits exactly and is taken whole.
    EXPECT_EQ(AllocUnits(11), PayloadAtUnit(1013));
    EXPECT_EQ(FreeBlocks(), (std::vector<FreeBlock>{{0, 975}, {977, 1}, {990, 21}}));
}

TEST_F(CstPoolTest, FreeMergesWithBothNeighbours)
{
    void* pA = AllocUnits(5);  // 1019-1023
    void* pB = AllocUnits(5);  // 1014-1018
    void* pC = AllocUnits(5);  // 1009-1013
    void* pD = AllocUnits(5);  // 1004-1008
    CstPool_Free(Pool(), pB);
    CstPool_Free(Pool(), pD);
    ASSERT_EQ(FreeBlocks(), (std::vector<FreeBlock>{{0, 1009}, {1014, 5}}));
    CstPool_Free(Pool(), pC);
    EXPECT_EQ(FreeBlocks(), (std::vector<FreeBlock>{{0, 1019}}));
    CstPool_Free(Pool(), pA);
    CstPool_Free(Pool(), nullptr);
    EXPECT_EQ(FreeBlocks(), (std::vector<FreeBlock>{{0, 1024}}));
}

TEST_F(CstPoolTest, GrowthPastTheLimitFailsAndChangesNothing)
{
    const std::uint32_t kLeft = 600;
    ASSERT_NE(AllocUnits(kCstPoolLimitUnits - kLeft), nullptr);
    ASSERT_EQ(Pool()->usedUnits, kCstPoolLimitUnits - static_cast<std::int32_t>(kLeft));
    ASSERT_EQ(FreeBlocks(), std::vector<FreeBlock>{});

    // 500 units would fit in what is left of the buffer, but the arena grows by 1,024 units at least.
    EXPECT_EQ(AllocUnits(500), nullptr);
    EXPECT_EQ(CstPool_Alloc(Pool(), 0xFFFFFFFF), nullptr);
    EXPECT_EQ(Pool()->usedUnits, kCstPoolLimitUnits - static_cast<std::int32_t>(kLeft));
    EXPECT_EQ(FreeBlocks(), std::vector<FreeBlock>{});
}

TEST_F(CstPoolTest, ContextNamesUpTo243Characters)
{
    EXPECT_EQ(CstPool_CreateContext(Pool(), std::string(244, 'n').c_str()), nullptr);
    EXPECT_EQ(Pool()->usedUnits, 0);

    const std::string name(243, 'n');
    CstPoolContext* pContext = CstPool_CreateContext(Pool(), name.c_str());
    ASSERT_NE(pContext, nullptr);
    EXPECT_EQ(pContext->pPool, Pool());
    EXPECT_EQ(pContext->pName, name);
    EXPECT_NE(pContext->pWork, nullptr);
    std::memset(pContext->pWork, 0xCD, kCstPoolWorkSize);
    EXPECT_EQ(pContext->pName, name);

    CstPool_DestroyContext(pContext);
    CstPool_DestroyContext(nullptr);
    EXPECT_EQ(FreeBlocks(), (std::vector<FreeBlock>{{0, 1024}}));
}

TEST_F(CstPoolTest, RandomUseKeepsBlocksApartAndReturnsEverything)
{
    struct Live
    {
        std::uint8_t* pBytes;
        std::uint32_t size;
        std::uint8_t fill;
    };
    std::mt19937 random(7);
    std::vector<Live> live;
    const auto check = [](const Live& block)
    {
        for (std::uint32_t index = 0; index < block.size; ++index)
        {
            if (block.pBytes[index] != block.fill)
            {
                return false;
            }
        }
        return true;
    };
    for (int step = 0; step < 3000; ++step)
    {
        if (live.empty() || random() % 3 != 0)
        {
            const std::uint32_t size = random() % 3000;
            auto* pBytes = static_cast<std::uint8_t*>(CstPool_Alloc(Pool(), size));
            ASSERT_NE(pBytes, nullptr);
            ASSERT_EQ(reinterpret_cast<std::uintptr_t>(pBytes) % kCstPoolUnit, 0u);
            const auto fill = static_cast<std::uint8_t>(step);
            std::memset(pBytes, fill, size);
            live.push_back({pBytes, size, fill});
        }
        else
        {
            const std::size_t victim = random() % live.size();
            ASSERT_TRUE(check(live[victim])) << "block overwritten by another";
            CstPool_Free(Pool(), live[victim].pBytes);
            live.erase(live.begin() + static_cast<std::ptrdiff_t>(victim));
        }
    }
    for (const Live& block : live)
    {
        ASSERT_TRUE(check(block)) << "block overwritten by another";
        CstPool_Free(Pool(), block.pBytes);
    }
    EXPECT_EQ(FreeBlocks(), (std::vector<FreeBlock>{{0, static_cast<std::uint32_t>(Pool()->usedUnits)}}));
}

}  // namespace
