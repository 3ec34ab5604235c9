// What the render tests make for themselves: a scratch folder, small images, BMP files, colour profiles, XPS
// packages on disk, and pictures of what was drawn.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "ScratchFolder.h"

namespace render_test
{

using Bytes = std::vector<std::byte>;

Bytes ToBytes(const std::string& text);
std::optional<Bytes> ReadFile(const std::string& path);
void WriteFile(const std::string& path, const Bytes& bytes);

// A folder of its own under $TMPDIR, removed with everything in it when the object goes.
class ScratchFolder
{
public:
    std::string Path(const std::string& name) const { return (m_folder.Path() / name).string(); }

private:
    testing_support::ScratchFolder m_folder{"render-test-"};
};

// Pixels as blue, green, red, alpha, line after line without padding.
struct Picture
{
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> bgra;

    const std::uint8_t* At(int x, int y) const { return bgra.data() + (std::size_t(y) * width + x) * 4; }
};

// A PNG of RGB pixels (given as red, green, blue triples).
Bytes MakePng(int width, int height, const std::vector<std::uint8_t>& rgb);

// A minimal RGB display profile: sRGB-like primaries, straight curves.
Bytes MakeIccProfile();

// Writes the parts (absolute names) as a zip package.
void WriteZip(const std::string& path, const std::vector<std::pair<std::string, Bytes>>& parts);

// What `mutool draw` makes of the first page of the package at that resolution, without anti-aliasing; nothing
// when mutool is not there.
std::optional<Picture> DrawWithMutool(const std::string& package, int dpi, const std::string& scratch);

// Saves the picture as a PNG in the folder that TESK_RENDER_PICTURES names, to be looked at; nothing without it.
void SavePicture(const Picture& picture, const std::string& name);

}  // namespace render_test
