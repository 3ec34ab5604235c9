// Pictures that the tests make: small real ones, and ones whose header claims far more than their bytes hold.
#pragma once

#include <cstdint>
#include <string>

namespace testing_support
{

// An 8-bit RGB PNG of one grey, width x height as its header says, of which only the first `rows` rows are
// compressed into its data: a picture that claims millions of pixels can take a few bytes.
std::string Png(std::uint32_t width, std::uint32_t height, std::uint32_t rows);
// An uncompressed 8-bit grey TIFF whose header claims width x height, with 16 bytes of pixels.
std::string Tiff(std::uint32_t width, std::uint32_t height);
// A baseline JPEG of a colour gradient, as libjpeg writes it.
std::string Jpeg(int width, int height);
// The JPEG with its frame header claiming another size.
std::string WithJpegSize(std::string jpeg, std::uint16_t width, std::uint16_t height);

}  // namespace testing_support
