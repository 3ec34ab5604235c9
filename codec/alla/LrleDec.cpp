/*
 * Turns run and literal symbols back into pixels of the current line, undoing what Lrle codes. An
 * order symbol names a place in the list as it stands at that moment, so the list, the order
 * offset and the RUC reference's colours must change here in step with the encoder. A run may
 * outlast its line: run keeps the rest, and continue_run spends it from position 0 of a later line
 * before new symbols are placed there.
 */
#include "alla/LrleDec.h"

#include <algorithm>

namespace alla
{
namespace
{

constexpr std::int32_t kErrorRucTwice = 190;

// Inverse of the encoder's difference(). The cast wraps modulo 256: reference 250 and difference
// 10 give 4.
std::uint8_t rebuild(std::uint32_t mode, std::uint8_t reference, std::uint8_t difference)
{
    switch (mode)
    {
        case kDifferenceSubtract:
            return static_cast<std::uint8_t>(reference + difference);
        case kDifferenceXor:
            return static_cast<std::uint8_t>(reference ^ difference);
        default:
            return difference;
    }
}

}  // namespace

LrleDec::LrleDec(const Info& info, ErrorState& errors) : m_info(info), m_errors(errors)
{
    m_tagIndex = PixelLayout::of(info, info.components).tagIndex;
    // Keeps the low tag_mode bits; a tag_mode of 3 gives mask 7.
    m_tagMask = static_cast<std::uint8_t>((1u << info.ihdr.tag_mode) - 1);
}

LrleDec::Build LrleDec::build()
{
    m_buffer = Owned<OutImageBuffer>::make(m_info.allocator, m_info, m_errors);
    if (!m_buffer)
    {
        return Build::OutOfMemory;
    }
    if (!m_buffer->ready())
    {
        return Build::Failed;
    }
    for (auto& reference : m_references)
    {
        reference = Owned<Distributor>::make(m_info.allocator, m_errors);
        if (!reference)
        {
            return Build::OutOfMemory;
        }
    }
    if (!apply_initial_order())
    {
        return Build::Failed;
    }
    // Comes last because it dereferences the buffer and takes pointers to the references.
    reset();
    return Build::Done;
}

void LrleDec::reset()
{
    for (int i = 0; i < kReferenceCount; ++i)
    {
        m_list[i] = m_references[i].get();
    }
    // Picked while the list is in APRM order; the pointer then stays on that reference however
    // runs reorder the list.
    m_differ = m_list[std::min<std::uint32_t>(m_info.aprm.differ, kReferenceCount - 1)];
    m_remaining = 0;
    m_offset = 0;
    m_buffer->fill_lines();
}

bool LrleDec::apply_initial_order()
{
    m_rucIndex = -1;
    for (int i = 0; i < kReferenceCount; ++i)
    {
        const std::int32_t code = m_info.aprm.references[i];
        if (code == kReferenceRuc)
        {
            if (m_rucIndex >= 0)
            {
                m_errors.fail(kErrorRucTwice);
                return false;
            }
            // Indexes m_references, whose order is fixed, not m_list.
            m_rucIndex = i;
        }
        if (!m_references[i]->init_pref(code))
        {
            return false;
        }
    }
    return true;
}

void LrleDec::start_line()
{
    for (auto& reference : m_references)
    {
        reference->start_line(m_buffer->current_line(), m_buffer->previous_line(), m_buffer->pixel_size());
    }
}

std::uint32_t LrleDec::continue_run(std::uint32_t count)
{
    const std::uint32_t pixels = std::min(count, m_remaining);
    if (pixels == 0)
    {
        return 0;
    }
    m_remaining -= pixels;
    // The run's reference is still in front, where run() moved it.
    return m_list[0]->distribute_run(0, pixels) ? pixels : 0;
}

std::uint32_t LrleDec::run(std::int32_t order, std::uint32_t length, std::uint32_t x)
{
    // With offset -1 the front reference has no code, so order 0 means index 1. A bad index leaves
    // the state unchanged.
    const std::int32_t index = order - m_offset;
    if (index < 0 || index >= kReferenceCount)
    {
        m_errors.fail(Distributor::kErrorNotInUse);
        return 0;
    }
    Distributor* chosen = m_list[index];
    const bool atLimit = length == m_info.aprm.max_run;
    // Same rule as the encoder's write_run, judged by the whole length even when the run crosses
    // lines.
    m_offset = atLimit || chosen->kind() == ReferenceKind::Ruc ? 0 : -1;
    for (int i = index; i > 0; --i)
    {
        m_list[i] = m_list[i - 1];
    }
    m_list[0] = chosen;
    const std::uint32_t pixels = std::min(m_info.samples_per_line - x, length);
    // With 100 samples per line, a run of 30 at x = 90 writes 10 pixels and keeps 20.
    m_remaining = length - pixels;
    return chosen->distribute_run(x, pixels) ? pixels : 0;
}

void LrleDec::literal(const std::uint8_t* differences, std::uint32_t x)
{
    const std::uint32_t size = m_buffer->pixel_size();
    std::uint8_t* pixel = m_buffer->current_line() + std::uint64_t{x} * size;
    const std::uint8_t* base = m_differ->difference_base(x);
    for (std::uint32_t byte = 0; byte < m_info.components; ++byte)
    {
        if (static_cast<int>(byte) == m_tagIndex)
        {
            pixel[byte] = static_cast<std::uint8_t>(
                rebuild(m_info.aprm.tag_difference_mode, base[byte], differences[byte]) & m_tagMask);
        }
        else
        {
            pixel[byte] = rebuild(m_info.aprm.sample_difference_mode, base[byte], differences[byte]);
        }
    }
    m_offset = 0;
    if (m_rucIndex >= 0)
    {
        // Needs the finished pixel, so it follows the loop.
        m_references[m_rucIndex]->update_colours(pixel);
    }
}

}  // namespace alla
