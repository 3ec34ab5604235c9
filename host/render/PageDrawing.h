// Drawing one XPS page with MuPDF: the page is read once into a display list, which is replayed for every
// rectangle asked for. Used by the rasterization service and by the rasteriser program; it knows nothing of COM.
//
// A page is drawn whole or not at all. MuPDF leaves out what it cannot read (a missing font, an image it cannot
// decode) and only warns; the warnings that mean such a loss end the drawing with a DrawingError, the others
// (about things that change nothing on the page) are let pass.
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace host::render
{

enum class DrawingFault
{
    Markup,           // markup that does not parse, or an element that lacks what it needs
    MissingPart,      // a font, image, profile or dictionary that the page names and the package lacks
    BadFont,          // a font that cannot be read
    BadImage,         // an image that cannot be decoded
    TooMuchToDraw,    // pictures past kMaxPageImageBytes once decoded, or tiles past kMaxPageTiles
    BadColorProfile,  // a colour profile that cannot be read
    Drawing,          // anything else that kept a part of the page from being drawn
    NoMemory,
};

class DrawingError : public std::runtime_error
{
public:
    DrawingError(DrawingFault fault, const std::string& message) : std::runtime_error(message), m_fault(fault) {}
    DrawingFault Fault() const { return m_fault; }

private:
    DrawingFault m_fault;
};

enum class PartKind
{
    FixedPage,
    Font,  // the font's own bytes, never obfuscated
    Image,
    ColorProfile,
    ResourceDictionary,
};

// One part of the page's package. Names are absolute part names in UTF-8 ("/Resources/Font.odttf").
struct PagePart
{
    std::string name;
    PartKind kind;
    std::string contentType;
    std::vector<std::byte> bytes;
};

// A rectangle of pixels, from the page's top-left corner at the drawing's resolution.
struct PixelRect
{
    std::int32_t x;
    std::int32_t y;
    std::int32_t width;
    std::int32_t height;
};

// A box on the page in XPS units (1/96 inch).
struct PageBox
{
    float x;
    float y;
    float width;
    float height;
};

struct DrawingOptions
{
    float dpi = 96.0f;
    bool antialiasText = false;
    bool antialiasGraphics = false;
    // The thinnest line drawn, in pixels; 0 leaves MuPDF's own choice.
    float minimalLineWidth = 0.0f;
    // What lies outside it stays white; without one, the page's own size.
    bool hasClipBox = false;
    PageBox clipBox{};
};

// Throws DrawingError for what MuPDF must not be shown or would pass over without a word: malformed markup in the
// FixedPage and ResourceDictionary parts, a colour profile that is not among the parts (named as the markup names
// it) or is not one. FromParts checks its parts so.
void CheckPageMarkup(const std::vector<PagePart>& parts);

// How often a drawing, or a caller waiting for one, asks whether to go on.
constexpr std::chrono::milliseconds kAskEvery{20};

class PageDrawing
{
public:
    // The page and its resources, packed into a small XPS package in memory (with the document sequence and
    // document that refer to the page). The first part must be the FixedPage.
    static std::unique_ptr<PageDrawing> FromParts(std::vector<PagePart> parts, const DrawingOptions& options);
    // The page of that index (from 0) of an XPS package file. MuPDF reads its markup unexamined: the caller checks
    // the page's markup parts first (CheckPageMarkup).
    static std::unique_ptr<PageDrawing> FromFile(const std::string& path, int pageIndex, const DrawingOptions& options);

    ~PageDrawing();
    PageDrawing(const PageDrawing&) = delete;
    PageDrawing& operator=(const PageDrawing&) = delete;

    // The page's size in pixels at the drawing's resolution, rounded up.
    std::int32_t PixelWidth() const;
    std::int32_t PixelHeight() const;

    // Draws the rectangle into 4-byte BGRA pixels (lines stride bytes apart, width x 4 at least) over opaque
    // white, in strips of lines that several threads draw at once. keepGoing is asked on the calling thread only,
    // before the drawing starts, and after each strip and every kAskEvery while it lasts; when it answers false the
    // drawing stops within an element of the page and Draw returns false, leaving the pixels half drawn. Throws
    // DrawingError. One call at a time.
    bool Draw(const PixelRect& rect, std::uint8_t* pixels, std::size_t stride, const std::function<bool()>& keepGoing);

    void SetMinimalLineWidth(float pixels);

    // Warnings MuPDF gave that were let pass, in order.
    const std::vector<std::string>& HarmlessWarnings() const;

    struct State;

private:
    explicit PageDrawing(std::unique_ptr<State> state);

    std::unique_ptr<State> m_state;
};

}  // namespace host::render
