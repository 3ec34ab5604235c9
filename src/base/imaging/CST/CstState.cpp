#include "imaging/CST/CstState.h"

#include <cstdlib>

#include "imaging/CST/CstParameter.h"
#include "imaging/CST/DlutParameterBridge.h"

namespace base::imaging::cst
{

namespace
{

constexpr std::uint32_t kDlutIndexMask = 0xFF;
constexpr std::int32_t kLowestTableMatching = 1;
constexpr std::int32_t kHighestTableMatching = 3;

// The planes in the order in which the engine asks for and fetches their tables.
constexpr CstObjectType kPlaneOrder[] = {CstObjectType::Text, CstObjectType::Graphics, CstObjectType::Image};

}  // namespace

int Cst_CreateState(ICstConfiguration& configuration, CstState** ppState)
{
    auto* pState = static_cast<CstState*>(std::calloc(1, sizeof(CstState)));
    *ppState = pState;
    if (pState == nullptr)
    {
        return 0;
    }

    const auto keepIndex = [&](CstObjectType plane, std::uint16_t parameterId)
    {
        const auto answer = static_cast<std::uint32_t>(GetCstParameter(configuration, parameterId));
        pState->dlutIndex[Cst_Plane(plane)] = answer & kDlutIndexMask;
    };
    keepIndex(CstObjectType::Text, kCstParameterTextDlutIndex);
    keepIndex(CstObjectType::Graphics, kCstParameterGraphicsDlutIndex);
    keepIndex(CstObjectType::Image, kCstParameterImageDlutIndex);

    const std::int32_t matching = GetCstParameter(configuration, kCstParameterColorMatching);
    if (matching < kLowestTableMatching || matching > kHighestTableMatching)
    {
        for (std::uint32_t& flags : pState->flags)
        {
            flags |= kCstFlagNoDlut;
        }
    }
    return 1;
}

int Cst_BuildTables(CstState* pState)
{
    // Every plane with tables on gets its table, whatever the mode: only the Image plane's is read, but a
    // table that the provider cannot give fails the band all the same.
    for (const CstObjectType plane : kPlaneOrder)
    {
        const std::size_t index = Cst_Plane(plane);
        if ((pState->flags[index] & kCstFlagNoDlut) != 0)
        {
            continue;
        }
        const auto tableIndex = static_cast<std::uint16_t>(pState->dlutIndex[index] & kDlutIndexMask);
        pState->pDlut[index] = DlutParameterBridge::GetDlutParameter(tableIndex)->GetTable();
    }
    return 1;
}

void Cst_ReleaseState(CstState* pState)
{
    if (pState == nullptr)
    {
        return;
    }
    if (pState->pPoolRoot != nullptr)
    {
        CstPool_DestroyContext(pState->pPoolRoot->pContext);
        pState->pPoolRoot->pContext = nullptr;
    }
    std::free(pState);
}

}  // namespace base::imaging::cst
