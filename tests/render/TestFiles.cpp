/*
 * Builds test inputs in memory (byte strings, a PNG, an ICC profile, a zip archive) and gets
 * pixels to compare with by running an external renderer. The append helpers write big-endian
 * fields into a growing byte vector, and both the PNG and the profile writers are made from them.
 * Pictures hold four bytes a pixel in blue, green, red, alpha order, while the PNG writer and the
 * renderer's output use three in red, green, blue order, so the code swaps channels at each
 * crossing. Failed writes throw, whereas a file that cannot be opened or a renderer that gives no
 * usable output yields an empty optional.
 */
#include "TestFiles.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <sstream>
#include <stdexcept>

#include <zip.h>
#include <zlib.h>

namespace render_test
{
namespace
{

// Most significant byte first, as PNG and ICC both need; the cast to a byte keeps just the low 8
// bits of each shift. 0x02100000 becomes 02 10 00 00.
void AppendU32(Bytes& out, std::uint32_t value)
{
    for (int shift = 24; shift >= 0; shift -= 8)
    {
        out.push_back(std::byte(value >> shift));
    }
}

void AppendU16(Bytes& out, std::uint16_t value)
{
    out.push_back(std::byte(value >> 8));
    out.push_back(std::byte(value));
}

// Stops at the terminating zero and does not write it, so a field that needs one must add it
// itself.
void AppendText(Bytes& out, const char* text)
{
    for (const char* p = text; *p; ++p)
    {
        out.push_back(std::byte(*p));
    }
}

void AppendPngChunk(Bytes& png, const char* type, const Bytes& data)
{
    // The length counts the data alone, without the four type bytes, while the CRC below covers
    // type and data but not the length. That is why the two are joined in a separate buffer first.
    AppendU32(png, std::uint32_t(data.size()));
    Bytes typed;
    AppendText(typed, type);
    typed.insert(typed.end(), data.begin(), data.end());
    png.insert(png.end(), typed.begin(), typed.end());
    AppendU32(png, std::uint32_t(crc32(0, reinterpret_cast<const Bytef*>(typed.data()), uInt(typed.size()))));
}

// s15Fixed16 numbers of a profile.
std::uint32_t Fixed(double value)
{
    // Rounds to the nearest step, halves away from zero: 0.9642 * 65536 is 63189.81, stored as
    // 63190. Going through a signed integer gives negative values their two's complement bits.
    return std::uint32_t(std::int32_t(value * 65536.0 + (value < 0 ? -0.5 : 0.5)));
}

}  // namespace

Bytes ToBytes(const std::string& text)
{
    Bytes bytes(text.size());
    // An empty vector may return a null data pointer, which memcpy must not be given even for zero
    // bytes.
    if (!text.empty())
    {
        std::memcpy(bytes.data(), text.data(), text.size());
    }
    return bytes;
}

// Empty optional means the file could not be opened; an empty file gives an empty byte vector
// instead.
std::optional<Bytes> ReadFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
    {
        return std::nullopt;
    }
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    return ToBytes(text);
}

void WriteFile(const std::string& path, const Bytes& bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    // A failed open is caught here too, since writing to a failed stream leaves it failed.
    if (!out)
    {
        throw std::runtime_error("cannot write " + path);
    }
}

// The rgb vector must hold at least width * height * 3 bytes, rows from the top with no padding
// between them, as the row copies do not check its length.
Bytes MakePng(int width, int height, const std::vector<std::uint8_t>& rgb)
{
    Bytes png;
    constexpr std::uint8_t kSignature[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    for (const std::uint8_t byte : kSignature)
    {
        png.push_back(std::byte(byte));
    }
    Bytes header;
    AppendU32(header, std::uint32_t(width));
    AppendU32(header, std::uint32_t(height));
    constexpr int kBitDepth = 8;
    constexpr int kTrueColour = 2;
    // The three zeros are the compression method, the filter method and no interlacing.
    for (const int byte : {kBitDepth, kTrueColour, 0, 0, 0})
    {
        header.push_back(std::byte(byte));
    }
    AppendPngChunk(png, "IHDR", header);
    // Every line starts with filter type 0 (none).
    std::vector<std::uint8_t> raw;
    for (int y = 0; y < height; ++y)
    {
        raw.push_back(0);
        raw.insert(raw.end(), rgb.begin() + std::ptrdiff_t(y) * width * 3,
                   rgb.begin() + std::ptrdiff_t(y + 1) * width * 3);
    }
    // The bound is the worst case for the buffer; compress then overwrites packedSize with the
    // real length, and the resize below cuts off the unused tail, which would otherwise end up in
    // the chunk.
    uLongf packedSize = compressBound(uLong(raw.size()));
    Bytes packed(packedSize);
    if (compress(reinterpret_cast<Bytef*>(packed.data()), &packedSize, raw.data(), uLong(raw.size())) != Z_OK)
    {
        throw std::runtime_error("cannot deflate a PNG");
    }
    packed.resize(packedSize);
    AppendPngChunk(png, "IDAT", packed);
    AppendPngChunk(png, "IEND", {});
    return png;
}

Bytes MakeIccProfile()
{
    // Tags: the white point, three primaries and three curves that are straight lines.
    struct Tag
    {
        const char* signature;
        Bytes data;
    };
    const auto xyz = [](double x, double y, double z)
    {
        Bytes data;
        AppendText(data, "XYZ ");
        AppendU32(data, 0);
        AppendU32(data, Fixed(x));
        AppendU32(data, Fixed(y));
        AppendU32(data, Fixed(z));
        return data;
    };
    Bytes straightCurve;
    AppendText(straightCurve, "curv");
    AppendU32(straightCurve, 0);
    // An entry count of zero stands for the identity curve, so no values follow.
    AppendU32(straightCurve, 0);
    Bytes description;
    AppendText(description, "desc");
    AppendU32(description, 0);
    // The length includes the terminating zero: four letters and the byte pushed below.
    AppendU32(description, 5);
    AppendText(description, "test");
    description.push_back(std::byte(0));
    // Leaves the Unicode and Macintosh versions of the description empty; their fixed fields still
    // take up 78 bytes.
    for (int i = 0; i < 4 + 4 + 2 + 1 + 67; ++i)
    {
        description.push_back(std::byte(0));
    }
    const Tag tags[] = {
        {"desc", description},
        {"wtpt", xyz(0.9642, 1.0, 0.8249)},
        {"rXYZ", xyz(0.4361, 0.2225, 0.0139)},
        {"gXYZ", xyz(0.3851, 0.7169, 0.0971)},
        {"bXYZ", xyz(0.1431, 0.0606, 0.7141)},
        {"rTRC", straightCurve},
        {"gTRC", straightCurve},
        {"bTRC", straightCurve},
    };
    constexpr std::size_t kHeaderSize = 128;
    // A four-byte count, then signature, offset and size for each tag: 8 tags give 100 bytes.
    const std::size_t tableSize = 4 + std::size(tags) * 12;
    Bytes body;
    Bytes table;
    AppendU32(table, std::uint32_t(std::size(tags)));
    for (const Tag& tag : tags)
    {
        // Tag data must start on a four-byte boundary, so the padding goes in before the offset is
        // taken and is not counted in any tag's size. The 95-byte description is followed by one
        // zero.
        while (body.size() % 4 != 0)
        {
            body.push_back(std::byte(0));
        }
        AppendText(table, tag.signature);
        // Offsets count from the start of the profile, not of the body: the first tag lies at 128
        // + 100 = 228, the second at 324.
        AppendU32(table, std::uint32_t(kHeaderSize + tableSize + body.size()));
        AppendU32(table, std::uint32_t(tag.data.size()));
        body.insert(body.end(), tag.data.begin(), tag.data.end());
    }
    Bytes profile;
    AppendU32(profile, std::uint32_t(kHeaderSize + tableSize + body.size()));
    AppendU32(profile, 0);
    AppendU32(profile, 0x02100000);  // version 2.1
    AppendText(profile, "mntr");
    AppendText(profile, "RGB ");
    AppendText(profile, "XYZ ");
    for (int i = 0; i < 6; ++i)
    {
        AppendU16(profile, 0);  // date and time
    }
    AppendText(profile, "acsp");
    // The illuminant has a fixed place at byte 68; the fields skipped on the way stay zero.
    while (profile.size() < 68)
    {
        profile.push_back(std::byte(0));
    }
    AppendU32(profile, Fixed(0.9642));  // the illuminant, D50
    AppendU32(profile, Fixed(1.0));
    AppendU32(profile, Fixed(0.8249));
    while (profile.size() < kHeaderSize)
    {
        profile.push_back(std::byte(0));
    }
    profile.insert(profile.end(), table.begin(), table.end());
    profile.insert(profile.end(), body.begin(), body.end());
    return profile;
}

// Each name must have at least one character, because the first is dropped: "/a/b.xml" is stored
// as "a/b.xml".
void WriteZip(const std::string& path, const std::vector<std::pair<std::string, Bytes>>& parts)
{
    int error = 0;
    zip_t* archive = zip_open(path.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    if (!archive)
    {
        throw std::runtime_error("cannot make " + path);
    }
    for (const auto& [name, bytes] : parts)
    {
        // The final 0 leaves the buffer owned by the caller. libzip reads it only in zip_close, so
        // the parts must stay alive and unchanged until then.
        zip_source_t* source = zip_source_buffer(archive, bytes.data(), bytes.size(), 0);
        if (!source || zip_file_add(archive, name.substr(1).c_str(), source, ZIP_FL_ENC_UTF_8) < 0)
        {
            // The archive takes over a source only when adding succeeds, so after a failure it is
            // still ours to free.
            zip_source_free(source);
            zip_discard(archive);
            throw std::runtime_error("cannot add " + name);
        }
    }
    if (zip_close(archive) != 0)
    {
        // A failed close leaves the archive open, so it has to be released here.
        zip_discard(archive);
        throw std::runtime_error("cannot write " + path);
    }
}

// Draws the first page without antialiasing. A missing tool, a failed run and output that does not
// parse all give an empty optional. The scratch folder must exist, and its mutool.pnm is
// overwritten by the next call.
std::optional<Picture> DrawWithMutool(const std::string& package, int dpi, const std::string& scratch)
{
    if (std::system("command -v mutool >/dev/null 2>&1") != 0)
    {
        return std::nullopt;
    }
    const std::string output = scratch + "/mutool.pnm";
    const std::string command = "mutool draw -q -A 0 -c rgb -F pnm -r " + std::to_string(dpi) + " -o '" + output +
                                "' '" + package + "' 1 2>/dev/null";
    if (std::system(command.c_str()) != 0)
    {
        return std::nullopt;
    }
    const std::optional<Bytes> pnm = ReadFile(output);
    if (!pnm)
    {
        return std::nullopt;
    }
    // "P6", the width, the height and 255, white space between them; one white space byte, then the RGB pixels.
    // A stream, unlike sscanf, fails on a number too large for its type.
    std::istringstream header(
        std::string(reinterpret_cast<const char*>(pnm->data()), std::min<std::size_t>(pnm->size(), 64)));
    std::string magic;
    int width = 0;
    int height = 0;
    int maximum = 0;
    if (!(header >> magic >> width >> height >> maximum) || magic != "P6" || width <= 0 || height <= 0 ||
        maximum != 255)
    {
        return std::nullopt;
    }
    // The stream stops just after the maximum, and the one white space byte is skipped by hand,
    // since a pixel may itself look like white space. For "P6\n2 1\n255\n" the position is 10, the
    // pixels start at 11 and the file needs 17 bytes.
    const std::size_t start = std::size_t(header.tellg()) + 1;
    if (pnm->size() < start + std::size_t(width) * height * 3)
    {
        return std::nullopt;
    }
    Picture picture{width, height, std::vector<std::uint8_t>(std::size_t(width) * height * 4)};
    for (std::size_t i = 0; i < std::size_t(width) * height; ++i)
    {
        const auto* rgb = reinterpret_cast<const std::uint8_t*>(pnm->data()) + start + i * 3;
        picture.bgra[i * 4 + 0] = rgb[2];
        picture.bgra[i * 4 + 1] = rgb[1];
        picture.bgra[i * 4 + 2] = rgb[0];
        picture.bgra[i * 4 + 3] = 0xFF;
    }
    return picture;
}

// Does nothing unless the environment variable names a folder, which must already exist. Alpha is
// dropped, and a failed write throws.
void SavePicture(const Picture& picture, const std::string& name)
{
    const char* folder = std::getenv("TESK_RENDER_PICTURES");
    if (!folder || !*folder)
    {
        return;
    }
    std::vector<std::uint8_t> rgb;
    rgb.reserve(std::size_t(picture.width) * picture.height * 3);
    for (std::size_t i = 0; i < std::size_t(picture.width) * picture.height; ++i)
    {
        rgb.push_back(picture.bgra[i * 4 + 2]);
        rgb.push_back(picture.bgra[i * 4 + 1]);
        rgb.push_back(picture.bgra[i * 4 + 0]);
    }
    WriteFile(std::string(folder) + "/" + name + ".png", MakePng(picture.width, picture.height, rgb));
}

}  // namespace render_test
