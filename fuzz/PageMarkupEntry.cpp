// Page markup from outside through the SAX reader and the handlers that rewrite it: the turn and scale of a page
// (or its fit into margins), the blank page that keeps only the page's element, and a page placed into its cell of
// an N-up sheet, which re-emits it as a Canvas with its references made absolute. Whatever a handler accepts must
// be markup again: the rewritten page is parsed once more.
//
// The sheet handlers (N-up, booklet and poster) write the page as a Canvas; a sheet holds it in its own FixedPage.

#include <cmath>
#include <stdexcept>
#include <string>

#include <wrl/client.h>

#include "FakePipeline.h"
#include "FuzzEntries.h"
#include "FuzzInput.h"
#include "NupLayouts.h"
#include "NupPlacement.h"
#include "NupSaxHandler.h"
#include "exception/Exceptions.h"
#include "sheetcompose/BookletLayoutManager.h"
#include "sheetcompose/LayoutSaxHandler.h"
#include "sheetcompose/PosterLayoutManager.h"
#include "sheetcompose/PosterSaxHandler.h"
#include "xps/pagerewrite/BlankPageBuildSaxHandler.h"
#include "xps/pagerewrite/FixedPageSaxConvertor.h"
#include "xps/pagerewrite/FixedPageSaxHandlerBase.h"
#include "xps/pagerewrite/PageLayoutSaxHandler.h"
#include "xps/sheet/Sheet.h"

namespace fuzz
{
namespace
{

using Microsoft::WRL::ComPtr;

enum class Handler
{
    Layout,
    Blank,
    NupCell,
    BookletCell,
    PosterTile,
    kCount,
};

// Angles in degrees: the quarter turns that fitguard makes, and two that no filter asks for.
constexpr float kAngles[] = {0, 90, 180, 270, 45, -30};
// Scales, including the ones the handler must refuse.
constexpr float kScales[] = {1, 0.5F, 2, 1e-6F, 0, -1, INFINITY, NAN};
constexpr std::uint16_t kPagesPerSheet[] = {1, 2, 4, 6, 8, 9, 16, 32};
constexpr int kOrders = 10;
constexpr std::uint16_t kPosterTiles[] = {4, 9, 16};
// A booklet side has two cells.
constexpr int kBookletCells = 2;
// A letter page less half an inch each side, in markup units.
constexpr base::xps::sheet::Rect kImageable{48, 48, 768, 1008};
constexpr base::xps::Margins kMargins{48, 48, 768, 1008};
constexpr wchar_t kPagePartName[] = L"/Documents/1/Pages/1.fpage";

template <class Make>
class Convertor final : public base::xps::FixedPageSaxConvertor
{
public:
    Convertor(IPrintReadStream* pSource, IPrintWriteStream* pTarget, Make make)
        : m_pSource(pSource), m_pTarget(pTarget), m_make(std::move(make))
    {
    }

protected:
    ComPtr<IPrintReadStream> GetReadStream() override { return m_pSource; }
    ComPtr<IPrintWriteStream> GetWriteStream() override { return m_pTarget; }
    ComPtr<ISAXContentHandler> CreateHandler(std::ostream* pOutStream) override { return m_make(pOutStream); }

private:
    IPrintReadStream* m_pSource;
    IPrintWriteStream* m_pTarget;
    Make m_make;
};

// The markup rewritten by the handler that make creates; throws what the convertor throws.
template <class Make>
std::string Rewrite(const std::string& markup, Make make)
{
    testing_support::MemoryReadStream source(markup);
    testing_support::MemoryWriteStream target;
    Convertor<Make>(&source, &target, std::move(make)).Convert();
    FuzzCheck(target.closed, "a rewritten page's stream is closed");
    FuzzCheck(source.position == 0, "the source page is rewound");
    return target.bytes;
}

// The markup that a sheet handler H, made with the page's part name and these arguments, writes for the page,
// inside a FixedPage as a sheet holds the Canvas of each page it places.
template <class H, class... Arguments>
std::string RewriteOnSheet(const std::string& markup, Arguments... arguments)
{
    return "<FixedPage>" +
           Rewrite(markup, [&](std::ostream* pOut)
                   { return base::xps::sheet::MakeHandler<H>(pOut, kPagePartName, arguments...); }) +
           "</FixedPage>";
}

bool IsRefusal(const std::exception& e)
{
    // The rewriting's own failures: a failed call of the reader or the stream, a page without its element or
    // its size, a scale that cannot be used, a page that cannot be placed in its cell.
    return dynamic_cast<const base::exception::HresultError*>(&e) != nullptr ||
           dynamic_cast<const std::runtime_error*>(&e) != nullptr ||
           dynamic_cast<const std::logic_error*>(&e) != nullptr;
}

}  // namespace

Outcome PageRewrite(const std::uint8_t* data, std::size_t size)
{
    FuzzInput input(data, size);
    const auto handler = static_cast<Handler>(input.TakeByte() % static_cast<int>(Handler::kCount));
    const float angle = kAngles[input.TakeByte() % std::size(kAngles)];
    const float scale = kScales[input.TakeByte() % std::size(kScales)];
    const std::uint8_t flags = input.TakeByte();
    const std::uint8_t cell = input.TakeByte();
    const std::string markup = input.TakeRest();

    std::string rewritten;
    try
    {
        switch (handler)
        {
            case Handler::Layout:
            {
                const bool fit = (flags & 1) != 0;
                rewritten = Rewrite(markup,
                                    [&](std::ostream* pOut) {
                                        return base::xps::sheet::MakeHandler<base::xps::PageLayoutSaxHandler>(
                                            pOut, angle, scale, fit, kMargins);
                                    });
                break;
            }
            case Handler::Blank:
                rewritten =
                    Rewrite(markup, [](std::ostream* pOut)
                            { return base::xps::sheet::MakeHandler<base::xps::BlankPageBuildSaxHandler>(pOut); });
                break;
            case Handler::NupCell:
            {
                const std::uint16_t pages = kPagesPerSheet[flags >> 1 & 7];
                tilecompose::NupPlacement placement((flags >> 4) % kOrders, tilecompose::NupLayouts::Find(pages));
                rewritten = RewriteOnSheet<tilecompose::NupSaxHandler>(markup, &placement, cell % pages, kImageable,
                                                                       (flags & 1) != 0);
                break;
            }
            case Handler::BookletCell:
            {
                sheetcompose::BookletLayoutManager manager((flags & 1) != 0);
                rewritten =
                    RewriteOnSheet<sheetcompose::LayoutSaxHandler>(markup, &manager, cell % kBookletCells, kImageable);
                break;
            }
            case Handler::PosterTile:
            {
                const std::uint16_t tiles = kPosterTiles[(flags >> 1 & 3) % std::size(kPosterTiles)];
                sheetcompose::PosterLayoutManager manager(sheetcompose::PosterLayouts::Find(tiles), (flags & 8) != 0);
                rewritten = RewriteOnSheet<sheetcompose::PosterSaxHandler>(markup, &manager, cell % tiles, kImageable,
                                                                           (flags & 1) != 0);
                break;
            }
            case Handler::kCount:
                break;
        }
    }
    catch (const std::exception& e)
    {
        if (!IsRefusal(e))
        {
            throw;
        }
        return Outcome::Refused;
    }

    // What a handler writes is read by the next filter: it must parse, and keep its page element.
    try
    {
        Rewrite(rewritten, [](std::ostream* pOut)
                { return base::xps::sheet::MakeHandler<base::xps::BlankPageBuildSaxHandler>(pOut); });
    }
    catch (const std::exception& e)
    {
        std::fprintf(stderr, "fuzz: %s\n%s\n", e.what(), rewritten.c_str());
        FuzzCheck(false, "a rewritten page is markup with a page element");
    }
    return Outcome::Accepted;
}

}  // namespace fuzz
