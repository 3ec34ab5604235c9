// The five plane files of a line-codec stage, in two sets: one set is read while the other is written, and the
// two change roles between the encoder and each re-coding pass, so no plane is ever copied from file to file.
#pragma once

#include <array>
#include <cstdint>
#include <istream>
#include <memory>
#include <ostream>
#include <string>

#include "rasterfilter/PlatformFileStream.h"

namespace teskrender::rasterfilter
{

class SwapStreams
{
public:
    static constexpr int kPlaneCount = 5;

    // Makes the ten files (read 0, write 0, read 1, write 1, ...) and opens a stream on each. A failure deletes
    // the files already made and throws std::runtime_error.
    SwapStreams();
    SwapStreams(const SwapStreams&) = delete;
    SwapStreams& operator=(const SwapStreams&) = delete;
    // Closes the streams and deletes all ten files.
    virtual ~SwapStreams();

    // Exchanges the read-side and write-side names; the open streams stay as they are until Reopen.
    void SwapFileNames();
    // Closes every stream, then opens the read side from its start and the write side anew, empty. Throws
    // std::runtime_error when a write to the closed write side was lost or a file cannot be opened.
    void Reopen();

    const std::wstring& GetInFileName(std::uint16_t index) const { return m_readNames.at(index); }
    // Arrays of five streams, plane 0 first, as the encoder, the re-coder and the page reader take them.
    std::istream* const* GetInStreams() const { return m_inPointers.data(); }
    std::ostream* const* GetOutStreams() const { return m_outPointers.data(); }

private:
    void Open(int plane);
    void Release() noexcept;

    std::array<std::wstring, kPlaneCount> m_readNames;
    std::array<std::wstring, kPlaneCount> m_writeNames;
    std::array<std::unique_ptr<InPlatformFileStream>, kPlaneCount> m_inStreams;
    std::array<std::unique_ptr<OutPlatformFileStream>, kPlaneCount> m_outStreams;
    std::array<std::istream*, kPlaneCount> m_inPointers = {};
    std::array<std::ostream*, kPlaneCount> m_outPointers = {};
};

}  // namespace teskrender::rasterfilter
