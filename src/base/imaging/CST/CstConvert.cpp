#include "imaging/CST/CstConvert.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstring>

namespace base::imaging::cst
{

namespace
{

constexpr std::uint8_t kFull = 255;
constexpr std::size_t kBlue = 0;
constexpr std::size_t kGreen = 1;
constexpr std::size_t kRed = 2;
constexpr std::size_t kAlpha = 3;
constexpr std::size_t kPixelBytes = 4;
constexpr std::int16_t kLeastCmykStride = 4;

// Weights of the grey sum, out of 256.
constexpr int kGreenWeight = 151;
constexpr int kRedWeight = 77;
constexpr int kBlueWeight = 28;
constexpr int kGreyShift = 8;

// Grid steps of the three axes, and the split of a curve output into grid point and 4-bit fraction.
constexpr std::size_t kBlueStep = DlutTable::kGridPoints * DlutTable::kGridPoints;
constexpr std::size_t kGreenStep = DlutTable::kGridPoints;
constexpr std::size_t kRedStep = 1;
constexpr unsigned kFractionBits = 4;
constexpr unsigned kFractionMask = 0xF;
constexpr std::uint32_t kWeightTotal = 16;

struct Bgra
{
    std::uint8_t b;
    std::uint8_t g;
    std::uint8_t r;
    std::uint8_t a;
};

// The bytes of a four-channel output pixel in memory order, so that one cached word can be stored at once.
std::uint32_t PackBytes(std::uint8_t first, std::uint8_t second, std::uint8_t third, std::uint8_t fourth)
{
    const std::array<std::uint8_t, kPixelBytes> bytes{first, second, third, fourth};
    std::uint32_t word = 0;
    std::memcpy(&word, bytes.data(), kPixelBytes);
    return word;
}

void UnpackBytes(std::uint32_t word, std::uint8_t* const* ppChannels)
{
    std::array<std::uint8_t, kPixelBytes> bytes{};
    std::memcpy(bytes.data(), &word, kPixelBytes);
    for (std::size_t channel = 0; channel < kPixelBytes; ++channel)
    {
        *ppChannels[channel] = bytes[channel];
    }
}

std::uint32_t UcrPixel(Bgra pixel)
{
    const auto c = static_cast<std::uint8_t>(kFull - Cst_Composite(pixel.r, pixel.a));
    const auto m = static_cast<std::uint8_t>(kFull - Cst_Composite(pixel.g, pixel.a));
    const auto y = static_cast<std::uint8_t>(kFull - Cst_Composite(pixel.b, pixel.a));
    const std::uint8_t k = std::min({c, m, y});
    return PackBytes(static_cast<std::uint8_t>(c - k), static_cast<std::uint8_t>(m - k),
                     static_cast<std::uint8_t>(y - k), k);
}

std::uint32_t DlutPixel(const DlutTable* pTable, Bgra pixel)
{
    const std::uint8_t t0 = pTable->curves[kBlue][Cst_Composite(pixel.b, pixel.a)];
    const std::uint8_t t1 = pTable->curves[kGreen][Cst_Composite(pixel.g, pixel.a)];
    const std::uint8_t t2 = pTable->curves[kRed][Cst_Composite(pixel.r, pixel.a)];
    std::array<std::uint8_t, kPixelBytes> cmyk{};
    Cst_InterpolateTetra(pTable, t0, t1, t2, cmyk.data(), &cmyk[1], &cmyk[2], &cmyk[3]);
    return PackBytes(cmyk[0], cmyk[1], cmyk[2], cmyk[3]);
}

std::uint8_t GreyPixel(Bgra pixel)
{
    const int b = Cst_Composite(pixel.b, pixel.a);
    const int g = Cst_Composite(pixel.g, pixel.a);
    const int r = Cst_Composite(pixel.r, pixel.a);
    return static_cast<std::uint8_t>((kGreenWeight * g + kRedWeight * r + kBlueWeight * b) >> kGreyShift);
}

std::uint8_t InvertedGreyPixel(Bgra pixel)
{
    return static_cast<std::uint8_t>(kFull - GreyPixel(pixel));
}

// True when channels 0 to count - 1 of the line are adjacent bytes starting at channel 0.
bool HasAdjacentChannels(const CstLine* pLine, std::uint16_t count)
{
    if (pLine->channelCount < count)
    {
        return false;
    }
    for (std::uint16_t channel = 1; channel < count; ++channel)
    {
        if (pLine->ppChannels[channel] != pLine->ppChannels[0] + channel)
        {
            return false;
        }
    }
    return true;
}

// A page is mostly runs of one colour, white above all, and a pixel's result depends on its four bytes alone:
// each walk keeps the last pixel and its result and converts only where the pixel changes.

// Packed lines: input pixels of four bytes B, G, R, A one after another, output pixels of `Out` one after another.
// Runs of one pixel are taken four pixels at a time, with two 8-byte compares and one wide store.
template <typename Out, typename Convert>
void ConvertPacked(const std::uint8_t* pSource, std::uint8_t* pTarget, std::uint32_t pixelCount, Convert convert)
{
    constexpr std::uint32_t kBatch = 4;
    constexpr std::uint64_t kPairOf = 0x0000000100000001;  // repeats a 32-bit pixel in both halves of a word
    using Batch = std::array<Out, kBatch>;

    // The last pixel and the one before it that differed: text alternates between paper and ink.
    std::uint32_t lastPixel = 0;
    std::uint64_t lastPair = 0;
    Batch lastBatch{};
    bool hasEarlier = false;
    std::uint32_t earlierPixel = 0;
    Out earlierResult{};
    std::uint32_t index = 0;
    while (index < pixelCount)
    {
        std::uint32_t pixel = 0;
        std::memcpy(&pixel, pSource, sizeof pixel);
        if (index == 0 || pixel != lastPixel)
        {
            Out result{};
            if (hasEarlier && pixel == earlierPixel)
            {
                result = earlierResult;
            }
            else
            {
                result = convert(Bgra{pSource[kBlue], pSource[kGreen], pSource[kRed], pSource[kAlpha]});
            }
            hasEarlier = index != 0;
            earlierPixel = lastPixel;
            earlierResult = lastBatch[0];
            lastPixel = pixel;
            lastPair = kPairOf * pixel;
            lastBatch.fill(result);
        }
        std::memcpy(pTarget, lastBatch.data(), sizeof(Out));
        ++index;
        pSource += kPixelBytes;
        pTarget += sizeof(Out);

        while (pixelCount - index >= kBatch)
        {
            std::uint64_t first = 0;
            std::uint64_t second = 0;
            std::memcpy(&first, pSource, sizeof first);
            std::memcpy(&second, pSource + sizeof first, sizeof second);
            if (first != lastPair || second != lastPair)
            {
                break;
            }
            std::memcpy(pTarget, lastBatch.data(), sizeof(Batch));
            index += kBatch;
            pSource += kBatch * kPixelBytes;
            pTarget += sizeof(Batch);
        }
    }
}

// Input with its B, G, R, A bytes adjacent at channel 0, output of `Out` adjacent bytes at channel 0.
template <typename Out, typename Convert>
void ConvertAdjacent(const CstLine* pIn, const CstLine* pOut, std::uint32_t pixelCount, Convert convert)
{
    const std::uint8_t* pSource = pIn->ppChannels[0];
    std::uint8_t* pTarget = pOut->ppChannels[0];
    const std::ptrdiff_t sourceStride = pIn->pixelStride;
    const std::ptrdiff_t targetStride = pOut->pixelStride;
    if (sourceStride == kPixelBytes && targetStride == sizeof(Out))
    {
        ConvertPacked<Out>(pSource, pTarget, pixelCount, convert);
        return;
    }
    std::uint32_t lastPixel = 0;
    Out lastResult{};
    for (std::uint32_t index = 0; index < pixelCount; ++index)
    {
        std::uint32_t pixel = 0;
        std::memcpy(&pixel, pSource, sizeof pixel);
        if (index == 0 || pixel != lastPixel)
        {
            lastPixel = pixel;
            lastResult = convert(Bgra{pSource[kBlue], pSource[kGreen], pSource[kRed], pSource[kAlpha]});
        }
        std::memcpy(pTarget, &lastResult, sizeof lastResult);
        pSource += sourceStride;
        pTarget += targetStride;
    }
}

// Any layout: each channel pointer steps by its line's stride. `readAlpha` gives a pixel's alpha from the
// pixel's offset along the line.
template <typename ReadAlpha, typename Convert, typename Store>
void ConvertChannels(const CstLine* pIn, const CstLine* pOut, std::uint32_t pixelCount, ReadAlpha readAlpha,
                     Convert convert, Store store)
{
    const std::ptrdiff_t sourceStride = pIn->pixelStride;
    const std::ptrdiff_t targetStride = pOut->pixelStride;
    bool converted = false;
    Bgra lastPixel{};
    decltype(convert(lastPixel)) lastResult{};
    for (std::uint32_t index = 0; index < pixelCount; ++index)
    {
        const std::ptrdiff_t source = sourceStride * static_cast<std::ptrdiff_t>(index);
        const Bgra pixel{pIn->ppChannels[kBlue][source], pIn->ppChannels[kGreen][source], pIn->ppChannels[kRed][source],
                         readAlpha(source)};
        if (!converted || std::memcmp(&pixel, &lastPixel, sizeof pixel) != 0)
        {
            converted = true;
            lastPixel = pixel;
            lastResult = convert(pixel);
        }
        store(lastResult, targetStride * static_cast<std::ptrdiff_t>(index));
    }
}

void StoreFour(const CstLine* pOut, std::uint32_t word, std::ptrdiff_t offset)
{
    std::array<std::uint8_t*, kPixelBytes> channels{};
    for (std::size_t channel = 0; channel < kPixelBytes; ++channel)
    {
        channels[channel] = pOut->ppChannels[channel] + offset;
    }
    UnpackBytes(word, channels.data());
}

// Alpha of a B, G, R, A input taken from its channel 3.
auto AlphaFromChannel(const CstLine* pIn)
{
    return [pIn](std::ptrdiff_t offset) { return pIn->ppChannels[kAlpha][offset]; };
}

void ConvertGray(const CstLine* pIn, const CstLine* pOut, bool inverted)
{
    const auto convert = inverted ? InvertedGreyPixel : GreyPixel;
    if (HasAdjacentChannels(pIn, kPixelBytes) && pOut->channelCount >= 1)
    {
        ConvertAdjacent<std::uint8_t>(pIn, pOut, pIn->pixelCount, convert);
        return;
    }
    ConvertChannels(pIn, pOut, pIn->pixelCount, AlphaFromChannel(pIn), convert,
                    [pOut](std::uint8_t value, std::ptrdiff_t offset) { pOut->ppChannels[0][offset] = value; });
}

void InvertChannel0(const CstLine* pOut)
{
    std::uint8_t* pTarget = pOut->ppChannels[0];
    for (std::uint32_t index = 0; index < pOut->pixelCount; ++index)
    {
        *pTarget = static_cast<std::uint8_t>(kFull - *pTarget);
        pTarget += pOut->pixelStride;
    }
}

}  // namespace

int Cst_ConvertLine(const CstState* pState, const CstLine* pIn, const CstLine* pOut)
{
    if (pState->mode == kCstModeK)
    {
        // The inversion covers the output line's pixels; where both lines have as many, one pass does both.
        if (pIn->pixelCount == pOut->pixelCount)
        {
            ConvertGray(pIn, pOut, true);
        }
        else
        {
            Cst_ConvertLineGray(pIn, pOut);
            InvertChannel0(pOut);
        }
    }
    else if (pState->mode == kCstModeCmyk)
    {
        const std::size_t image = Cst_Plane(CstObjectType::Image);
        if ((pState->flags[image] & kCstFlagNoDlut) != 0)
        {
            Cst_ConvertLineUcr(pIn, pOut);
        }
        else
        {
            Cst_ConvertLineDlut(pState->pDlut[image], pIn, pOut);
        }
    }
    return 0;
}

void Cst_ConvertLineUcr(const CstLine* pIn, const CstLine* pOut)
{
    if (pOut->pixelStride < kLeastCmykStride)
    {
        return;
    }
    if (HasAdjacentChannels(pIn, kPixelBytes) && HasAdjacentChannels(pOut, kPixelBytes))
    {
        ConvertAdjacent<std::uint32_t>(pIn, pOut, pIn->pixelCount, UcrPixel);
        return;
    }
    ConvertChannels(pIn, pOut, pIn->pixelCount, AlphaFromChannel(pIn), UcrPixel,
                    [pOut](std::uint32_t word, std::ptrdiff_t offset) { StoreFour(pOut, word, offset); });
}

void Cst_ConvertLineDlut(const DlutTable* pTable, const CstLine* pIn, const CstLine* pOut)
{
    // The walk runs from channel 0 until it has gone pixel count times the stride: with a stride of 0 it ends
    // before the first pixel.
    if (pIn->pixelStride == 0)
    {
        return;
    }
    const auto convert = [pTable](Bgra pixel) { return DlutPixel(pTable, pixel); };
    if (HasAdjacentChannels(pIn, kAlpha) && HasAdjacentChannels(pOut, kPixelBytes))
    {
        ConvertAdjacent<std::uint32_t>(pIn, pOut, pIn->pixelCount, convert);
        return;
    }
    const std::uint8_t* pFirst = pIn->ppChannels[0];
    ConvertChannels(
        pIn, pOut, pIn->pixelCount, [pFirst](std::ptrdiff_t offset) { return pFirst[offset + kAlpha]; }, convert,
        [pOut](std::uint32_t word, std::ptrdiff_t offset) { StoreFour(pOut, word, offset); });
}

void Cst_InterpolateTetra(const DlutTable* pTable, std::uint8_t t0, std::uint8_t t1, std::uint8_t t2, std::uint8_t* pC,
                          std::uint8_t* pM, std::uint8_t* pY, std::uint8_t* pK)
{
    if (t0 == kFull && t1 == kFull && t2 == kFull)
    {
        *pC = *pM = *pY = *pK = 0;
        return;
    }
    const unsigned fB = t0 & kFractionMask;
    const unsigned fG = t1 & kFractionMask;
    const unsigned fR = t2 & kFractionMask;
    const std::uint32_t* p000 =
        pTable->grid + DlutTable::GridIndex(t0 >> kFractionBits, t1 >> kFractionBits, t2 >> kFractionBits);
    const auto at = [p000](std::size_t x, std::size_t y, std::size_t z)
    { return p000[x * kBlueStep + y * kGreenStep + z * kRedStep]; };

    // The tetrahedron that holds the point; its four corners and their weights, which add up to 16.
    std::array<std::uint32_t, 4> words{};
    std::array<std::uint32_t, 4> weights{};
    if (fB >= fG)
    {
        if (fG >= fR)
        {
            words = {at(0, 0, 0), at(1, 0, 0), at(1, 1, 0), at(1, 1, 1)};
            weights = {kWeightTotal - fB, fB - fG, fG - fR, fR};
        }
        else if (fR <= fB)
        {
            words = {at(0, 0, 0), at(1, 0, 0), at(1, 0, 1), at(1, 1, 1)};
            weights = {kWeightTotal - fB, fB - fR, fR - fG, fG};
        }
        else
        {
            words = {at(0, 0, 0), at(0, 0, 1), at(1, 0, 1), at(1, 1, 1)};
            weights = {kWeightTotal - fR, fR - fB, fB - fG, fG};
        }
    }
    else if (fR >= fG)
    {
        words = {at(0, 0, 0), at(0, 0, 1), at(0, 1, 1), at(1, 1, 1)};
        weights = {kWeightTotal - fR, fR - fG, fG - fB, fB};
    }
    else if (fB > fR)
    {
        words = {at(0, 0, 0), at(0, 1, 0), at(1, 1, 0), at(1, 1, 1)};
        weights = {kWeightTotal - fG, fG - fB, fB - fR, fR};
    }
    else
    {
        words = {at(0, 0, 0), at(0, 1, 0), at(0, 1, 1), at(1, 1, 1)};
        weights = {kWeightTotal - fG, fG - fR, fR - fB, fB};
    }

    // Two bytes of a word at a time, in 16-bit lanes: a lane's sum is at most 255 x 16, so none overflows.
    constexpr std::uint32_t kLaneMask = 0x00FF00FF;
    constexpr unsigned kLaneShift = 16;
    constexpr std::uint32_t kLowLane = 0xFFFF;
    constexpr unsigned kByteShift = 8;
    std::uint32_t magentaBlack = 0;
    std::uint32_t cyanYellow = 0;
    for (std::size_t corner = 0; corner < words.size(); ++corner)
    {
        magentaBlack += (words[corner] & kLaneMask) * weights[corner];
        cyanYellow += ((words[corner] >> kByteShift) & kLaneMask) * weights[corner];
    }
    *pC = static_cast<std::uint8_t>((cyanYellow >> kLaneShift) >> kFractionBits);
    *pM = static_cast<std::uint8_t>((magentaBlack >> kLaneShift) >> kFractionBits);
    *pY = static_cast<std::uint8_t>((cyanYellow & kLowLane) >> kFractionBits);
    *pK = static_cast<std::uint8_t>((magentaBlack & kLowLane) >> kFractionBits);
}

void Cst_ConvertLineGray(const CstLine* pIn, const CstLine* pOut)
{
    ConvertGray(pIn, pOut, false);
}

}  // namespace base::imaging::cst
