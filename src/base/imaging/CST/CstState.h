#pragma once

#include <cstdint>

#include "imaging/CST/CstLine.h"
#include "imaging/CST/CstPool.h"
#include "imaging/CST/ICstConfiguration.h"
#include "imaging/IDlutParameter.h"

namespace base::imaging::cst
{

// A plane with this flag converts without a lookup table.
inline constexpr std::uint32_t kCstFlagNoDlut = 0x1000;

// Modes of the engine.
inline constexpr std::uint16_t kCstModeCmyk = 3;
inline constexpr std::uint16_t kCstModeK = 5;

// The engine state of one `Cst`. Every array is indexed by `CstObjectType`. Made zero-filled by
// Cst_CreateState and released by Cst_ReleaseState, both on the process heap.
struct CstState
{
    std::uint32_t flags[kCstPlaneCount];
    std::uint16_t mode;
    std::uint32_t dlutIndex[kCstPlaneCount];  // the index is the low 8 bits
    const DlutTable* pDlut[kCstPlaneCount];   // borrowed from the provider; null for a plane without a table
    CstPoolRoot* pPoolRoot;                   // null when the pool context was not created
};

// Builds a state from the configuration's parameters into *ppState: 1, or 0 with null when the allocation
// failed.
int Cst_CreateState(ICstConfiguration& configuration, CstState** ppState);

// Fetches, from the thread's lookup-table provider, the table of every plane that uses one: Text, Graphics and
// Image, in this order. The provider's errors pass through. Answers 1.
int Cst_BuildTables(CstState* pState);

// Destroys the state's pool context, if any, and frees the state; null does nothing.
void Cst_ReleaseState(CstState* pState);

// The index of a plane in the state's arrays.
constexpr std::size_t Cst_Plane(CstObjectType type)
{
    return static_cast<std::size_t>(type);
}

}  // namespace base::imaging::cst
