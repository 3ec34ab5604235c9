#pragma once

#include <array>
#include <cstdint>

namespace teskrender::rasterfilter
{

// A TESK paper code and the media-size table id it stands for.
struct TeskPaperCode
{
    int paperCode;
    std::uint32_t mediaSizeId;
};

// Written for a media size that has no paper code; the page then states its size itself.
constexpr int kNoTeskPaperCode = 255;

inline constexpr std::size_t kTeskPaperCodeCount = 27;
using TeskPaperCodeTable = std::array<TeskPaperCode, kTeskPaperCodeCount>;

// The printer's paper codes, in ascending order of code. Each media-size id appears at most once.
const TeskPaperCodeTable& GetTeskPaperCodeTable();

// The first paper code of the table whose media-size id is mediaSizeId, or kNoTeskPaperCode.
int FindTeskPaperCode(const TeskPaperCodeTable& table, std::uint32_t mediaSizeId);

}  // namespace teskrender::rasterfilter
