// The pictures of a page, decoded once for all the threads that draw it, and weighed before any is decoded.
//
// MuPDF decodes a picture when it draws it, for every strip and on every thread, and keeps a decoded picture only
// while its cache has room; a large picture was decoded over and over, by several threads at once. So the page
// is recorded with every picture in place of the one the page names: the first strip that needs it decodes it,
// the others wait for that and take the same pixels, which stay until the page is done.
//
// The recording also weighs what else the page asks MuPDF to hold or to repeat (its tiles, its gradients'
// shadings, its paths and text), where a few bytes of markup can ask for hours or gigabytes.
#pragma once

#include <cstdint>
#include <mutex>
#include <string>

struct fz_context;
struct fz_image;
struct fz_page;
struct fz_display_list;

namespace host::render
{

// The pictures of one page together, decoded, in bytes: width x height x 4 of each picture in colours (blue,
// green, red and alpha, as it is kept for drawing) and x 1 of a mask, as its header declares it, a picture that
// the page names several times counted once. A page past it is refused before anything is decoded.
constexpr std::uint64_t kMaxPageImageBytes = std::uint64_t{1} << 30;

// The tiles that the tiling brushes of one page paint, each brush's tile counted as often as it is repeated over the
// part of the page that the brush fills. MuPDF paints them one by one, whatever their size: a tile of a hundredth of
// a unit over a page is eight billion of them, and the page was never done. A page past it is refused before it is
// drawn; a page of tiles of one unit (a sixteenth of a millimetre, more or less) holds about a million.
constexpr std::uint64_t kMaxPageTiles = std::uint64_t{1} << 24;

// The shadings that the gradients of one page paint. MuPDF keeps each with a colour table of its own, some 34 KB,
// and a gradient that repeats or reflects is one shading for each repetition over the area it fills: one a
// ten-thousandth of a unit long over a page took 24 GB. The bound keeps a page's shadings within 280 MB; a page of
// 4,000 gradient fills takes 140 MB.
constexpr std::uint64_t kMaxPageShadings = std::uint64_t{1} << 13;

// The bytes that the page's record holds for its paths and text: each path's commands and points (a byte a
// command, 8 bytes a point) and each glyph's item. The markup of a page holds at most 64 MiB, some 140 MB of record; a
// page that names one large geometry of its dictionary a thousand times would hold it a thousand times over (1.6 MB of
// points referred to 1,000 times took 1.8 GB).
constexpr std::uint64_t kMaxPageRecordBytes = std::uint64_t{256} << 20;

// The first picture of a page that could not be decoded whole while the page was drawn: the picture as the page
// names it (a reference of its own, its bytes as the page holds them), and the decoder's word on it. Shared by the
// threads that draw the page.
struct DamagedPicture
{
    std::mutex mutex;
    fz_image* picture = nullptr;
    std::string reason;
};

// Records the page into a new display list, its pictures shared as above; null when MuPDF fails, with its
// message in `failure`. A page whose pictures pass kMaxPageImageBytes, or whose tiles pass kMaxPageTiles, is
// recorded all the same, and `refused` then says which; the list must not be drawn. One whose gradients pass
// kMaxPageShadings, or whose paths and text pass kMaxPageRecordBytes, is not recorded: `refused` says so, and
// null is returned. A picture that fails as it is
// drawn, or decodes only with a loss, is kept in `damaged`, which must outlive the list.
fz_display_list* RecordPage(fz_context* ctx, fz_page* page, std::string& refused, std::string& failure,
                            DamagedPicture& damaged);

// What MuPDF warned of on the calling thread: while it decodes a shared picture, a loss it tells of is the
// picture's reason, unless the decoder gave one first.
void NoteWarningWhileDecoding(const char* message);

}  // namespace host::render
