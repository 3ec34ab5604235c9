#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

#include "imaging/CST/CstLine.h"
#include "imaging/CST/CstState.h"
#include "imaging/CST/ICstConfiguration.h"

namespace base::imaging::cst
{

// The colour transform of raster lines: BGRA into CMYK or K. It owns one engine state and the buffer of the
// engine's memory pool. The colour stage makes one for every band:
//
//     DlutParameterBridge::SetInstance(&provider);
//     Cst cst(&configuration);
//     cst.SetUp();
//     for each line: cst.Transform(inputLine.Get(), outputLine.Get());
//
// A `Cst` is set up, changed and released by one thread. Once set up, its state is only read, so that lines
// may be transformed on several threads at once; the tables it borrows stay the provider's, which keeps them
// while any thread converts.
class Cst
{
public:
    // Keeps the configuration, which is not owned and must outlive the set-up; builds no state yet.
    explicit Cst(ICstConfiguration* pConfiguration);
    virtual ~Cst();

    Cst(const Cst&) = delete;
    Cst& operator=(const Cst&) = delete;

    // Builds the state from the configuration: mode, lookup tables (fetched through the thread's
    // `DlutParameterBridge`) and a fresh pool buffer. Replaces an earlier state. When anything fails, the state
    // is released and the exception passes on; the `Cst` then has none.
    void SetUp();

    // Records the output type (`ImageType::Cmyk` or `ImageType::K`), sets the mode and fetches the tables again.
    // Throws std::logic_error "m_pCST is null." without a state, and NotSupportedException "Invalid outImageType
    // is specified." for another type, changing nothing.
    void SetOutImageType(std::int32_t outImageType);

    // The state's mode: kCstModeCmyk or kCstModeK. Throws std::logic_error "m_pCST is null." without a state.
    std::uint16_t GetMode() const;

    // Converts one line. A null line is logged and refused with std::invalid_argument; without a state,
    // std::logic_error "m_pCST is null.". The output may lie over the input (the same first byte, pixels no
    // wider than the input's): each pixel is read before its output is written.
    void Transform(const CstLine* pIn, const CstLine* pOut) const;

    // Destroys the state and its pool context. The pool buffer stays until the `Cst` goes.
    void ReleaseState();

private:
    struct StateRelease
    {
        void operator()(CstState* pState) const { Cst_ReleaseState(pState); }
    };

    CstState& RequireState() const;

    std::unique_ptr<CstState, StateRelease> m_pCST;
    std::int32_t m_outImageType = 0;
    ICstConfiguration* m_pConfiguration;
    std::shared_ptr<std::byte[]> m_pPoolBuffer;
};

}  // namespace base::imaging::cst
