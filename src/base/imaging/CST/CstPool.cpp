#include "imaging/CST/CstPool.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <functional>
#include <limits>

namespace base::imaging::cst
{

namespace
{

// Free blocks are ordered by address; the sentinel lives in the pool record, below the arena.
bool Below(const CstPoolHeader* pLeft, const CstPoolHeader* pRight)
{
    return std::less<const CstPoolHeader*>{}(pLeft, pRight);
}

CstPoolHeader* HeaderOf(void* pBlock)
{
    return static_cast<CstPoolHeader*>(pBlock) - 1;
}

void* PayloadOf(CstPoolHeader* pHeader)
{
    return pHeader + 1;
}

void* Take(CstPoolHeader* pTaken, CstPoolHeader* pPrevious, CstPool* pPool)
{
    pPrevious->pNext = pTaken->pNext;
    pPool->pRover = pPrevious;
    return PayloadOf(pTaken);
}

// Hands the new arena step to the free list; false when the limit would be passed.
bool Grow(CstPool* pPool, std::uint32_t needUnits)
{
    const std::uint32_t stepUnits = std::max(needUnits, kCstPoolGrowthUnits);
    const auto usedAfter = static_cast<std::int64_t>(pPool->usedUnits) + stepUnits;
    if (usedAfter > pPool->limitUnits)
    {
        return false;
    }
    auto* pStep = reinterpret_cast<CstPoolHeader*>(pPool->pArenaStart) + pPool->usedUnits;
    pStep->size = stepUnits;
    pPool->usedUnits = static_cast<std::int32_t>(usedAfter);
    CstPool_Free(pPool, PayloadOf(pStep));
    return true;
}

}  // namespace

CstPoolRoot* CstPool_Initialize(std::byte* pBuffer)
{
    auto* pRoot = reinterpret_cast<CstPoolRoot*>(pBuffer);
    auto* pPool = reinterpret_cast<CstPool*>(pRoot + 1);
    const auto recordEnd = reinterpret_cast<std::uintptr_t>(pPool + 1);
    const auto arenaStart = (recordEnd + kCstPoolUnit - 1) & ~std::uintptr_t{kCstPoolUnit - 1};
    pPool->pArenaStart = pBuffer + (arenaStart - reinterpret_cast<std::uintptr_t>(pBuffer));
    pPool->sentinel = CstPoolHeader{nullptr, 0};
    pPool->pRover = nullptr;
    pPool->usedUnits = 0;
    pPool->limitUnits = kCstPoolLimitUnits;
    pRoot->pPool = pPool;
    pRoot->pContext = nullptr;
    return pRoot;
}

void* CstPool_Alloc(CstPool* pPool, std::uint32_t size)
{
    // Counted in 64 bits: a request near 4 GiB must not wrap round to a small block.
    const std::uint64_t needWide = (std::uint64_t{size} + kCstPoolUnit - 1) / kCstPoolUnit + 1;
    if (needWide > static_cast<std::uint64_t>(pPool->limitUnits))
    {
        return nullptr;
    }
    const auto needUnits = static_cast<std::uint32_t>(needWide);

    if (pPool->pRover == nullptr)
    {
        pPool->sentinel.size = 0;
        pPool->sentinel.pNext = &pPool->sentinel;
        pPool->pRover = &pPool->sentinel;
    }

    CstPoolHeader* pCandidate = nullptr;
    CstPoolHeader* pCandidatePrevious = nullptr;
    std::int64_t bestSurplus = std::numeric_limits<std::int32_t>::max();

    CstPoolHeader* pPrevious = pPool->pRover;
    for (CstPoolHeader* pBlock = pPrevious->pNext;; pPrevious = pBlock, pBlock = pBlock->pNext)
    {
        if (pBlock->size == needUnits)
        {
            return Take(pBlock, pPrevious, pPool);
        }
        if (pBlock->size > needUnits)
        {
            // On equal surplus the block met first stays the candidate.
            const std::int64_t surplus = std::int64_t{pBlock->size} - needUnits;
            if (surplus < bestSurplus)
            {
                bestSurplus = surplus;
                pCandidate = pBlock;
                pCandidatePrevious = pPrevious;
            }
        }
        if (pBlock != pPool->pRover)
        {
            continue;
        }
        if (pCandidate != nullptr)
        {
            // The tail is handed out, so the candidate keeps its place in the list.
            pCandidate->size -= needUnits;
            CstPoolHeader* pTail = pCandidate + pCandidate->size;
            pTail->size = needUnits;
            pPool->pRover = pCandidatePrevious;
            return PayloadOf(pTail);
        }
        if (!Grow(pPool, needUnits))
        {
            return nullptr;
        }
        // The release moved the rover to the block before the new step; go on from there. A candidate found
        // before the growth can only have grown by a merge, so it stays valid.
        pBlock = pPool->pRover;
    }
}

void CstPool_Free(CstPool* pPool, void* pBlock)
{
    if (pBlock == nullptr)
    {
        return;
    }
    CstPoolHeader* pFreed = HeaderOf(pBlock);
    CstPoolHeader* pBefore = pPool->pRover;
    while (!(Below(pBefore, pFreed) && Below(pFreed, pBefore->pNext)))
    {
        // The list's highest block: the freed one lies above it or below the lowest.
        const bool highest = !Below(pBefore, pBefore->pNext);
        if (highest && (Below(pBefore, pFreed) || Below(pFreed, pBefore->pNext)))
        {
            break;
        }
        pBefore = pBefore->pNext;
    }

    if (pFreed + pFreed->size == pBefore->pNext)
    {
        pFreed->size += pBefore->pNext->size;
        pFreed->pNext = pBefore->pNext->pNext;
    }
    else
    {
        pFreed->pNext = pBefore->pNext;
    }
    if (pBefore + pBefore->size == pFreed)
    {
        pBefore->size += pFreed->size;
        pBefore->pNext = pFreed->pNext;
    }
    else
    {
        pBefore->pNext = pFreed;
    }
    pPool->pRover = pBefore;
}

CstPoolContext* CstPool_CreateContext(CstPool* pPool, const char* pName)
{
    const std::size_t nameBlockSize = std::strlen(pName) + 1 + kCstPoolUnit;
    if (nameBlockSize > kCstPoolMaxNameBlock)
    {
        return nullptr;
    }
    auto* pContext = static_cast<CstPoolContext*>(CstPool_Alloc(pPool, sizeof(CstPoolContext)));
    if (pContext == nullptr)
    {
        return nullptr;
    }
    auto* pWork = static_cast<std::byte*>(CstPool_Alloc(pPool, kCstPoolWorkSize));
    if (pWork == nullptr)
    {
        CstPool_Free(pPool, pContext);
        return nullptr;
    }
    auto* pNameCopy = static_cast<char*>(CstPool_Alloc(pPool, static_cast<std::uint32_t>(nameBlockSize)));
    if (pNameCopy == nullptr)
    {
        CstPool_Free(pPool, pWork);
        CstPool_Free(pPool, pContext);
        return nullptr;
    }
    std::memcpy(pNameCopy, pName, std::strlen(pName) + 1);
    *pContext = CstPoolContext{pPool, pNameCopy, pWork};
    return pContext;
}

void CstPool_DestroyContext(CstPoolContext* pContext)
{
    if (pContext == nullptr)
    {
        return;
    }
    CstPool* pPool = pContext->pPool;
    CstPool_Free(pPool, pContext->pName);
    CstPool_Free(pPool, pContext->pWork);
    CstPool_Free(pPool, pContext);
}

}  // namespace base::imaging::cst
