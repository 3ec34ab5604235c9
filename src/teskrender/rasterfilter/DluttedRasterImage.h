#pragma once

#include <cstdint>
#include <memory>

#include "DluttedRasterInformation.h"
#include "rasterfilter/RasterImage.h"

namespace teskrender::rasterfilter
{

// The converted band: its description and the bytes the conversion writes. The colour stage keeps one image for
// its whole life and describes every band anew. With `Reset` the bytes are a buffer of its own of exactly the
// incoming data size, not cleared, kept while it is large enough, so that bands of one page reuse the same
// memory. With `ResetOver` they are the incoming band's own bytes, lent for rewriting, and the buffer goes.
class DluttedRasterImage : public base::imaging::RasterImage
{
public:
    // No band yet: no description and no bytes.
    DluttedRasterImage() = default;
    DluttedRasterImage(const base::imaging::IRasterInformation& source, std::uint32_t outImageType);

    // Describes another band over the image's own buffer, which grows when the band needs more than it holds.
    // Throws like the constructor, leaving the image as it was.
    void Reset(const base::imaging::IRasterInformation& source, std::uint32_t outImageType);

    // Describes the converted band over the source band's writable bytes, which must not be null, and frees the
    // image's own buffer. Throws like the constructor, leaving the image as it was.
    void ResetOver(const base::imaging::IRasterImage& source, std::uint32_t outImageType);

    // The bytes for the stage to write the converted lines into.
    std::uint8_t* GetBuffer() const { return m_pBytes; }
    // True when the bytes are the image's own buffer, which keeps what was written into it from band to band.
    bool OwnsBuffer() const { return m_pBuffer != nullptr; }

private:
    void Describe(const DluttedRasterInformation& information, std::uint8_t* pBytes);

    std::shared_ptr<std::uint8_t[]> m_pBuffer;  // null while the image lies over a lent band
    std::uint32_t m_capacity = 0;               // bytes the buffer holds
    std::uint8_t* m_pBytes = nullptr;           // the buffer, or the lent band's bytes
};

}  // namespace teskrender::rasterfilter
