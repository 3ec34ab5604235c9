/*
 * Keeps five planes in pairs of temporary files, one file read while its partner is written. The
 * constructor makes and opens them all; after a pass the owner calls SwapFileNames and then
 * Reopen, so that the next pass reads what the last one wrote. Streams fetched before Reopen are
 * destroyed by it and must be fetched again.
 */
#include "rasterfilter/SwapStreams.h"

#include <stdexcept>
#include <utility>

#include "rasterfilter/TempFileName.h"

namespace teskrender::rasterfilter
{

SwapStreams::SwapStreams()
{
    try
    {
        for (int plane = 0; plane < kPlaneCount; ++plane)
        {
            m_readNames[plane] = CreateTempFileName();
            m_writeNames[plane] = CreateTempFileName();
            Open(plane);
        }
    }
    catch (...)
    {
        // The destructor does not run when a constructor throws, so the files made so far are
        // deleted here.
        Release();
        throw;
    }
}

SwapStreams::~SwapStreams()
{
    Release();
}

void SwapStreams::SwapFileNames()
{
    std::swap(m_readNames, m_writeNames);
}

void SwapStreams::Reopen()
{
    bool written = true;
    // Every stream is closed before any is opened, because after a swap a name may still be open
    // in its former role.
    for (int plane = 0; plane < kPlaneCount; ++plane)
    {
        if (m_outStreams[plane] && !m_outStreams[plane]->Close())
        {
            written = false;
        }
        m_inStreams[plane].reset();
        m_outStreams[plane].reset();
        m_inPointers[plane] = nullptr;
        m_outPointers[plane] = nullptr;
    }
    if (!written)
    {
        throw std::runtime_error("A plane file could not be written.");
    }
    for (int plane = 0; plane < kPlaneCount; ++plane)
    {
        Open(plane);
    }
}

void SwapStreams::Open(int plane)
{
    m_inStreams[plane] = std::make_unique<InPlatformFileStream>(m_readNames[plane]);
    m_outStreams[plane] = std::make_unique<OutPlatformFileStream>(m_writeNames[plane]);
    m_inPointers[plane] = m_inStreams[plane].get();
    m_outPointers[plane] = m_outStreams[plane].get();
    if (m_inStreams[plane]->fail() || m_outStreams[plane]->fail())
    {
        throw std::runtime_error("A plane file could not be opened.");
    }
}

void SwapStreams::Release() noexcept
{
    for (int plane = 0; plane < kPlaneCount; ++plane)
    {
        // The streams go first, as Windows can refuse to delete a file that is still open.
        m_inStreams[plane].reset();
        m_outStreams[plane].reset();
        m_inPointers[plane] = nullptr;
        m_outPointers[plane] = nullptr;
        DeleteTempFile(m_readNames[plane]);
        DeleteTempFile(m_writeNames[plane]);
        m_readNames[plane].clear();
        m_writeNames[plane].clear();
    }
}

}  // namespace teskrender::rasterfilter
