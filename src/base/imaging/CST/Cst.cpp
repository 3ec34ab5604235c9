/*
 * Manages the life of one engine state and its pool buffer, and passes lines to the engine's
 * converter. SetUp has to succeed first: without a state, RequireState throws. SetUp picks mode
 * and tables through SetOutImageType, which can be called again later to switch between CMYK and
 * K.
 */
#include "imaging/CST/Cst.h"

#include <new>
#include <stdexcept>

#include "exception/Check.h"
#include "exception/Exceptions.h"
#include "imaging/CST/CstConvert.h"
#include "imaging/CST/CstPool.h"
#include "imaging/ImageType.h"

namespace base::imaging::cst
{

namespace
{

// The engine's single context is named with the empty string.
constexpr char kContextName[] = "";

}  // namespace

Cst::Cst(ICstConfiguration* pConfiguration) : m_pConfiguration(pConfiguration)
{
    exception::RequireArgument(pConfiguration, "pConfiguration is null.");
}

Cst::~Cst()
{
    // Members are destroyed in reverse order of declaration, so the pool buffer would go before
    // the state; releasing here ends the state's pool context while its memory still exists.
    ReleaseState();
}

void Cst::SetUp()
{
    ReleaseState();
    try
    {
        CstState* pState = nullptr;
        const int created = Cst_CreateState(*m_pConfiguration, &pState);
        // Owned before the result is checked, so that the handler below releases whatever a failed
        // creation left.
        m_pCST.reset(pState);
        if (created == 0)
        {
            throw std::bad_alloc();
        }
        SetOutImageType(m_pConfiguration->GetOutImageType());

        // Not cleared: the pool only hands out what it has written itself.
        m_pPoolBuffer = std::make_shared_for_overwrite<std::byte[]>(kCstPoolBufferSize);
        CstPoolRoot* pRoot = CstPool_Initialize(m_pPoolBuffer.get());
        pRoot->pContext = CstPool_CreateContext(pRoot->pPool, kContextName);
        // Without a context the state gets a null root, and SetUp still succeeds.
        m_pCST->pPoolRoot = pRoot->pContext != nullptr ? pRoot : nullptr;
    }
    catch (...)
    {
        ReleaseState();
        throw;
    }
}

void Cst::SetOutImageType(std::int32_t outImageType)
{
    CstState& state = RequireState();
    std::uint16_t mode = 0;
    switch (outImageType)
    {
        case static_cast<std::int32_t>(ImageType::Cmyk):
            mode = kCstModeCmyk;
            break;
        case static_cast<std::int32_t>(ImageType::K):
            mode = kCstModeK;
            break;
        default:
            throw exception::NotSupportedException("Invalid outImageType is specified.");
    }
    // Reached only for a supported type, so a refused one leaves mode and tables as they were.
    m_outImageType = outImageType;
    state.mode = mode;
    Cst_BuildTables(&state);
}

std::uint16_t Cst::GetMode() const
{
    return RequireState().mode;
}

void Cst::Transform(const CstLine* pIn, const CstLine* pOut) const
{
    exception::RequireArgument(pIn, "pIn is null.");
    exception::RequireArgument(pOut, "pOut is null.");
    Cst_ConvertLine(&RequireState(), pIn, pOut);
}

void Cst::ReleaseState()
{
    m_pCST.reset();
}

CstState& Cst::RequireState() const
{
    if (m_pCST == nullptr)
    {
        throw std::logic_error("m_pCST is null.");
    }
    return *m_pCST;
}

}  // namespace base::imaging::cst
