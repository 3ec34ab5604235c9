#include "render/PagePictures.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <new>
#include <utility>
#include <vector>

#include <dlfcn.h>
#include <jpeglib.h>
#include <mupdf/fitz.h>

namespace host::render
{
namespace
{

// Blue, green, red and alpha: a picture in colours as the page is drawn.
constexpr std::uint64_t kDrawnBytesPerPixel = 4;
// MuPDF asks for a picture halved up to this many times (a log 2 factor); each factor is decoded once.
constexpr int kSubsamplingFactors = 8;

// The pixels of one picture, one decoding for each factor asked for; shared by the threads that draw the page.
struct Decodings
{
    std::mutex mutex;
    fz_pixmap* pixmaps[kSubsamplingFactors] = {};
    // Read by MuPDF's cache under its own lock, which a decoding thread may be waiting for while it holds ours.
    std::atomic<std::size_t> bytes{0};
};

// A picture that stands for the one the page names: MuPDF's own image type, derived as MuPDF derives its own.
struct SharedPicture
{
    fz_image base;  // first, so that MuPDF can take the picture for an image
    fz_image* source;
    Decodings* decodings;
    DamagedPicture* damaged;
};

// The context of the thread that decodes a picture at the moment, for libjpeg's warnings; null elsewhere.
thread_local fz_context* t_decodingContext = nullptr;
// The first loss that MuPDF or the decoder told of while this thread decoded its picture.
thread_local std::string t_decodingLoss;

void NoteLoss(const char* message)
{
    try
    {
        if (t_decodingLoss.empty())
        {
            t_decodingLoss = message;
        }
    }
    catch (...)
    {
        // Without memory for the words, the page still fails on the warning.
    }
}

// Keeps the first picture that could not be decoded whole, with why.
void KeepDamaged(fz_context* ctx, const SharedPicture& picture, const std::string& reason)
{
    DamagedPicture& damaged = *picture.damaged;
    const std::lock_guard lock(damaged.mutex);
    if (damaged.picture)
    {
        return;
    }
    try
    {
        damaged.reason = reason;
    }
    catch (...)
    {
        return;
    }
    damaged.picture = fz_keep_image(ctx, picture.source);
}

// The pixels in the colours of the pages drawn, in place of the decoded ones (whose reference it takes). MuPDF
// would change the colours of the whole picture for every strip that shows part of it, on every thread; the
// change is the one it makes, made once.
fz_pixmap* InDrawingColours(fz_context* ctx, fz_pixmap* decoded)
{
    constexpr int kKeepAlpha = 1;
    fz_pixmap* converted = nullptr;
    fz_var(converted);
    fz_try(ctx)
    {
        converted =
            fz_convert_pixmap(ctx, decoded, fz_device_bgr(ctx), nullptr, nullptr, fz_default_color_params, kKeepAlpha);
    }
    fz_always(ctx)
    {
        fz_drop_pixmap(ctx, decoded);
    }
    fz_catch(ctx)
    {
        fz_rethrow(ctx);
    }
    return converted;
}

fz_pixmap* DecodeShared(fz_context* ctx, fz_image* image, fz_irect* subarea, int w, int h, int* l2factor)
{
    auto* picture = reinterpret_cast<SharedPicture*>(image);
    Decodings& decodings = *picture->decodings;
    const int factor = std::clamp(*l2factor, 0, kSubsamplingFactors - 1);
    fz_pixmap* pixmap = nullptr;
    fz_var(pixmap);
    decodings.mutex.lock();
    t_decodingLoss.clear();
    fz_try(ctx)
    {
        pixmap = decodings.pixmaps[factor];
        if (!pixmap)
        {
            // Decoded whole, at the size MuPDF wants the whole picture, halved as it would halve it.
            fz_matrix whole = fz_scale(float(w), float(h));
            t_decodingContext = ctx;
            pixmap = fz_get_pixmap_from_image(ctx, picture->source, nullptr, &whole, nullptr, nullptr);
            // Its warnings are told now, while they are still this picture's.
            fz_flush_warnings(ctx);
            if (picture->base.colorspace != picture->source->colorspace)
            {
                pixmap = InDrawingColours(ctx, pixmap);
            }
            decodings.pixmaps[factor] = pixmap;
            decodings.bytes += std::size_t(fz_pixmap_stride(ctx, pixmap)) * std::size_t(fz_pixmap_height(ctx, pixmap));
        }
        fz_keep_pixmap(ctx, pixmap);
    }
    fz_always(ctx)
    {
        t_decodingContext = nullptr;
        decodings.mutex.unlock();
    }
    fz_catch(ctx)
    {
        // Memory that ran out, or a drawing that was stopped, says nothing of the picture.
        const int error = fz_caught(ctx);
        if (error != FZ_ERROR_MEMORY && error != FZ_ERROR_ABORT && error != FZ_ERROR_TRYLATER)
        {
            NoteLoss(fz_caught_message(ctx));
            KeepDamaged(ctx, *picture, t_decodingLoss);
        }
        fz_rethrow(ctx);
    }
    if (!t_decodingLoss.empty())
    {
        // Decoded all the same, with a part made up; the warning fails the page, and this names the picture.
        KeepDamaged(ctx, *picture, t_decodingLoss);
    }
    // The pixels are the whole picture, already halved: MuPDF has nothing left to do to them, and must not, since
    // the other threads draw from them too.
    *l2factor = 0;
    if (subarea)
    {
        *subarea = fz_irect{0, 0, image->w, image->h};
    }
    return pixmap;
}

std::size_t SharedSize(fz_context*, fz_image* image)
{
    return sizeof(SharedPicture) + reinterpret_cast<SharedPicture*>(image)->decodings->bytes.load();
}

void DropShared(fz_context* ctx, fz_image* image)
{
    auto* picture = reinterpret_cast<SharedPicture*>(image);
    if (picture->decodings)
    {
        for (fz_pixmap* pixmap : picture->decodings->pixmaps)
        {
            fz_drop_pixmap(ctx, pixmap);
        }
        delete picture->decodings;
    }
    fz_drop_image(ctx, picture->source);
}

fz_image* NewShared(fz_context* ctx, fz_image* source, DamagedPicture& damaged)
{
    // A picture in colours is shared in the colours that the pages are drawn in (a mask has none). No decode
    // array and no colour key: the source applies its own as it decodes.
    fz_colorspace* colours = source->colorspace && !source->imagemask ? fz_device_bgr(ctx) : source->colorspace;
    auto* picture = reinterpret_cast<SharedPicture*>(
        fz_new_image_of_size(ctx, source->w, source->h, source->bpc, colours, source->xres, source->yres,
                             source->interpolate, source->imagemask, nullptr, nullptr, source->mask,
                             sizeof(SharedPicture), &DecodeShared, &SharedSize, &DropShared));
    picture->source = fz_keep_image(ctx, source);
    picture->damaged = &damaged;
    picture->decodings = new (std::nothrow) Decodings;
    if (!picture->decodings)
    {
        fz_drop_image(ctx, &picture->base);
        fz_throw(ctx, FZ_ERROR_MEMORY, "cannot share a picture");
    }
    return &picture->base;
}

// What the recording of one page knows: the list device's own calls, and what the page asked for so far.
struct Recording
{
    fz_device listDevice{};  // the list device as it was made, before any of its calls was replaced
    std::vector<std::pair<fz_image*, fz_image*>> shared;  // source, and the picture that stands for it
    std::uint64_t decodedBytes = 0;
    fz_rect pageBounds = fz_empty_rect;
    double tiles = 0;
    std::uint64_t shadings = 0;
    std::uint64_t recordBytes = 0;
    std::string* refused = nullptr;
    DamagedPicture* damaged = nullptr;
};

// The page is recorded on one thread at a time; the list device's calls find their recording here.
thread_local Recording* t_recording = nullptr;

class RecordingOfThread
{
public:
    explicit RecordingOfThread(Recording& recording) { t_recording = &recording; }
    ~RecordingOfThread() { t_recording = nullptr; }
    RecordingOfThread(const RecordingOfThread&) = delete;
    RecordingOfThread& operator=(const RecordingOfThread&) = delete;
};

// Notes why the page is refused, the first reason kept; without memory for that, the recording fails with the
// same words.
void Refuse(fz_context* ctx, Recording& recording, const char* cause)
{
    if (!recording.refused->empty())
    {
        return;
    }
    bool kept = true;
    try
    {
        recording.refused->assign(cause);
    }
    catch (...)
    {
        kept = false;
    }
    if (!kept)
    {
        fz_throw(ctx, FZ_ERROR_MEMORY, "%s", cause);
    }
}

// The picture to record in place of the source; the source itself when it needs no decoding (it holds its pixels
// already) or when the page is refused.
fz_image* PictureFor(fz_context* ctx, fz_image* source)
{
    Recording& recording = *t_recording;
    if (!fz_compressed_image_buffer(ctx, source) || !recording.refused->empty())
    {
        return source;
    }
    for (const auto& [known, picture] : recording.shared)
    {
        if (known == source)
        {
            return picture;
        }
    }
    // As it is kept: in the page's colours with alpha, or as a mask of one byte a pixel.
    const std::uint64_t bytesPerPixel = source->colorspace && !source->imagemask ? kDrawnBytesPerPixel : 1;
    recording.decodedBytes += std::uint64_t(source->w) * std::uint64_t(source->h) * bytesPerPixel;
    if (recording.decodedBytes > kMaxPageImageBytes)
    {
        char cause[160];
        std::snprintf(cause, sizeof cause,
                      "a picture of %d x %d pixels takes the page's pictures past %llu MiB when decoded", source->w,
                      source->h, static_cast<unsigned long long>(kMaxPageImageBytes >> 20));
        Refuse(ctx, recording, cause);
        return source;
    }
    fz_image* picture = NewShared(ctx, source, *recording.damaged);
    bool kept = true;
    try
    {
        recording.shared.emplace_back(source, picture);
    }
    catch (...)
    {
        kept = false;
    }
    if (!kept)
    {
        fz_drop_image(ctx, picture);
        fz_throw(ctx, FZ_ERROR_MEMORY, "cannot share a picture");
    }
    return picture;
}

void RecordFillImage(fz_context* ctx, fz_device* device, fz_image* image, fz_matrix ctm, float alpha,
                     fz_color_params params)
{
    t_recording->listDevice.fill_image(ctx, device, PictureFor(ctx, image), ctm, alpha, params);
}

void RecordFillImageMask(fz_context* ctx, fz_device* device, fz_image* image, fz_matrix ctm, fz_colorspace* space,
                         const float* color, float alpha, fz_color_params params)
{
    t_recording->listDevice.fill_image_mask(ctx, device, PictureFor(ctx, image), ctm, space, color, alpha, params);
}

void RecordClipImageMask(fz_context* ctx, fz_device* device, fz_image* image, fz_matrix ctm, fz_rect scissor)
{
    t_recording->listDevice.clip_image_mask(ctx, device, PictureFor(ctx, image), ctm, scissor);
}

// How many times a tiling brush paints its tile on the page: the cells of the pattern, a step apart, that the
// filled area and the page have in common.
double VisibleTiles(fz_rect area, float xstep, float ystep, fz_matrix ctm, fz_rect page)
{
    // A brush of no step or of no size paints nothing.
    if (xstep == 0 || ystep == 0 || fz_matrix_expansion(ctm) == 0)
    {
        return 0;
    }
    const fz_rect visible = fz_intersect_rect(area, fz_transform_rect(page, fz_invert_matrix(ctm)));
    if (fz_is_empty_rect(visible))
    {
        return 0;
    }
    const double width = std::fabs(xstep);
    const double height = std::fabs(ystep);
    const double columns = std::ceil(visible.x1 / width) - std::floor(visible.x0 / width);
    const double rows = std::ceil(visible.y1 / height) - std::floor(visible.y0 / height);
    return std::max(columns, 1.0) * std::max(rows, 1.0);
}

int RecordBeginTile(fz_context* ctx, fz_device* device, fz_rect area, fz_rect view, float xstep, float ystep,
                    fz_matrix ctm, int id)
{
    Recording& recording = *t_recording;
    recording.tiles += VisibleTiles(area, xstep, ystep, ctm, recording.pageBounds);
    if (recording.tiles > double(kMaxPageTiles))
    {
        char cause[160];
        std::snprintf(cause, sizeof cause, "the page's brushes paint their tiles more than %llu times",
                      static_cast<unsigned long long>(kMaxPageTiles));
        Refuse(ctx, recording, cause);
    }
    return recording.listDevice.begin_tile(ctx, device, area, view, xstep, ystep, ctm, id);
}

// Counts the bytes that the page's record will hold for a path or a text; past kMaxPageRecordBytes the recording
// ends, as MuPDF would go on parsing for as long as the markup repeats its resources.
void Charge(fz_context* ctx, std::uint64_t bytes)
{
    Recording& recording = *t_recording;
    recording.recordBytes += bytes;
    if (recording.recordBytes > kMaxPageRecordBytes)
    {
        char cause[160];
        std::snprintf(cause, sizeof cause, "the page's paths and text take its record past %llu MiB",
                      static_cast<unsigned long long>(kMaxPageRecordBytes >> 20));
        Refuse(ctx, recording, cause);
        fz_throw(ctx, FZ_ERROR_ABORT, "%s", cause);
    }
}

// A path's commands and coordinates, as MuPDF keeps them: a byte a command, two floats a point.
std::uint64_t BytesOf(fz_context* ctx, const fz_path* path)
{
    struct Count
    {
        std::uint64_t commands = 0;
        std::uint64_t points = 0;
        void Add(std::uint64_t pointCount)
        {
            ++commands;
            points += pointCount;
        }
    };
    static const fz_path_walker kCounter = {
        [](fz_context*, void* count, float, float) { static_cast<Count*>(count)->Add(1); },
        [](fz_context*, void* count, float, float) { static_cast<Count*>(count)->Add(1); },
        [](fz_context*, void* count, float, float, float, float, float, float) { static_cast<Count*>(count)->Add(3); },
        [](fz_context*, void* count) { static_cast<Count*>(count)->Add(0); },
        [](fz_context*, void* count, float, float, float, float) { static_cast<Count*>(count)->Add(2); },
        [](fz_context*, void* count, float, float, float, float) { static_cast<Count*>(count)->Add(2); },
        [](fz_context*, void* count, float, float, float, float) { static_cast<Count*>(count)->Add(2); },
        [](fz_context*, void* count, float, float, float, float) { static_cast<Count*>(count)->Add(2); },
    };
    Count count;
    if (path)
    {
        fz_walk_path(ctx, path, &kCounter, &count);
    }
    return count.commands + count.points * 2 * sizeof(float);
}

std::uint64_t BytesOf(fz_context*, const fz_text* text)
{
    std::uint64_t glyphs = 0;
    for (const fz_text_span* span = text ? text->head : nullptr; span; span = span->next)
    {
        glyphs += std::uint64_t(std::max(span->len, 0));
    }
    return glyphs * sizeof(fz_text_item);
}

// The list device's call in that slot, once the bytes of the path or text it records are charged.
template <auto Slot>
struct Charged;

template <class Object, class... Rest, void (*fz_device::*Slot)(fz_context*, fz_device*, const Object*, Rest...)>
struct Charged<Slot>
{
    static void Record(fz_context* ctx, fz_device* device, const Object* object, Rest... rest)
    {
        Charge(ctx, BytesOf(ctx, object));
        (t_recording->listDevice.*Slot)(ctx, device, object, rest...);
    }
};

void RecordFillShade(fz_context* ctx, fz_device* device, fz_shade* shade, fz_matrix ctm, float alpha,
                     fz_color_params params)
{
    Recording& recording = *t_recording;
    if (++recording.shadings > kMaxPageShadings)
    {
        // MuPDF makes the next repetition of the gradient as soon as this one is recorded: only an error that its
        // interpreter passes on (an abort) stops it.
        char cause[160];
        std::snprintf(cause, sizeof cause, "the page's gradients paint more than %llu shadings",
                      static_cast<unsigned long long>(kMaxPageShadings));
        Refuse(ctx, recording, cause);
        fz_throw(ctx, FZ_ERROR_ABORT, "%s", cause);
    }
    recording.listDevice.fill_shade(ctx, device, shade, ctm, alpha, params);
}

// libjpeg prints its warnings (a truncated or corrupt picture among them) on standard error, and MuPDF leaves
// that as it is. The error manager that every decoder takes from jpeg_std_error is libjpeg's own, except that its
// warnings become MuPDF's, which tell the drawing what was lost.
using StdError = jpeg_error_mgr* (*)(jpeg_error_mgr*);

void JpegWarning(j_common_ptr decoder)
{
    char message[JMSG_LENGTH_MAX];
    decoder->err->format_message(decoder, message);
    if (fz_context* ctx = t_decodingContext)
    {
        fz_warn(ctx, "jpeg: %s", message);
    }
}

}  // namespace

void NoteWarningWhileDecoding(const char* message)
{
    if (t_decodingContext)
    {
        NoteLoss(message);
    }
}

fz_display_list* RecordPage(fz_context* ctx, fz_page* page, std::string& refused, std::string& failure,
                            DamagedPicture& damaged)
{
    Recording recording;
    recording.refused = &refused;
    recording.damaged = &damaged;
    const RecordingOfThread current(recording);
    fz_display_list* list = nullptr;
    fz_device* device = nullptr;
    fz_var(list);
    fz_var(device);
    bool failed = false;
    fz_var(failed);
    fz_try(ctx)
    {
        recording.pageBounds = fz_bound_page(ctx, page);
        list = fz_new_display_list(ctx, recording.pageBounds);
        device = fz_new_list_device(ctx, list);
        recording.listDevice = *device;
        device->fill_image = &RecordFillImage;
        device->fill_image_mask = &RecordFillImageMask;
        device->clip_image_mask = &RecordClipImageMask;
        device->begin_tile = &RecordBeginTile;
        device->fill_shade = &RecordFillShade;
        device->fill_path = &Charged<&fz_device::fill_path>::Record;
        device->stroke_path = &Charged<&fz_device::stroke_path>::Record;
        device->clip_path = &Charged<&fz_device::clip_path>::Record;
        device->clip_stroke_path = &Charged<&fz_device::clip_stroke_path>::Record;
        device->fill_text = &Charged<&fz_device::fill_text>::Record;
        device->stroke_text = &Charged<&fz_device::stroke_text>::Record;
        device->clip_text = &Charged<&fz_device::clip_text>::Record;
        device->clip_stroke_text = &Charged<&fz_device::clip_stroke_text>::Record;
        device->ignore_text = &Charged<&fz_device::ignore_text>::Record;
        fz_run_page(ctx, page, device, fz_identity, nullptr);
        fz_close_device(ctx, device);
    }
    fz_always(ctx)
    {
        fz_drop_device(ctx, device);
    }
    fz_catch(ctx)
    {
        fz_drop_display_list(ctx, list);
        failed = true;
    }
    // The list holds the pictures it recorded.
    for (const auto& shared : recording.shared)
    {
        fz_drop_image(ctx, shared.second);
    }
    if (failed)
    {
        failure = fz_caught_message(ctx);
        return nullptr;
    }
    return list;
}

}  // namespace host::render

extern "C" jpeg_error_mgr* jpeg_std_error(jpeg_error_mgr* manager)
{
    // libjpeg is a shared library, so its own definition comes after ours; without it no picture could be
    // decoded at all.
    static const auto libjpegs = reinterpret_cast<host::render::StdError>(dlsym(RTLD_NEXT, "jpeg_std_error"));
    if (!libjpegs)
    {
        std::abort();
    }
    jpeg_error_mgr* made = libjpegs(manager);
    made->output_message = &host::render::JpegWarning;
    return made;
}
