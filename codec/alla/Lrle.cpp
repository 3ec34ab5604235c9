#include "alla/Lrle.h"

#include <algorithm>
#include <cstring>

#include "alla/HuffmanEnc.h"

namespace alla
{
namespace
{

constexpr std::int32_t kErrorRucTwice = 190;

std::uint8_t difference(std::uint32_t mode, std::uint8_t current, std::uint8_t reference)
{
    switch (mode)
    {
        case kDifferenceSubtract:
            return static_cast<std::uint8_t>(current - reference);
        case kDifferenceXor:
            return static_cast<std::uint8_t>(current ^ reference);
        default:
            return current;
    }
}

}  // namespace

Lrle::Lrle(const Info& info, ErrorState& errors) : m_info(info), m_errors(errors)
{
    const PixelLayout layout = PixelLayout::of(info, info.components);
    m_tagIndex = layout.tagIndex;
    m_tagMask = static_cast<std::uint8_t>((1u << info.ihdr.tag_mode) - 1);
    m_subtractOnly = info.ihdr.tag_mode == 0 && info.aprm.sample_difference_mode == kDifferenceSubtract;
}

Lrle::Build Lrle::build()
{
    m_buffer = Owned<InImageBuffer>::make(m_info.allocator, m_info, 0, m_errors);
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
        reference = Owned<Predictor>::make(m_info.allocator, m_errors);
        if (!reference)
        {
            return Build::OutOfMemory;
        }
    }
    reset();
    if (!apply_initial_order())
    {
        return Build::Failed;
    }
    m_buffer->fill_lines();
    return Build::Done;
}

void Lrle::reset()
{
    for (int i = 0; i < kReferenceCount; ++i)
    {
        m_list[i] = m_references[i].get();
    }
    m_order = kOrderNone;
    m_runLength = 0;
    m_offset = 0;
    m_differ = m_references[std::min<std::uint32_t>(m_info.aprm.differ, kReferenceCount - 1)].get();
    // The whole fill pixel, not only its first byte: the decoder starts from the fill pixel, and pixels whose fill
    // bytes differ (tag fill, padding) would otherwise be predicted differently on the two sides.
    m_buffer->fill_lines();
}

bool Lrle::apply_initial_order()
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
            m_rucIndex = i;
        }
        if (!m_references[i]->init_pref(code))
        {
            return false;
        }
    }
    return true;
}

void Lrle::move_to_front(int index)
{
    Predictor* chosen = m_list[index];
    for (int i = index; i > 0; --i)
    {
        m_list[i] = m_list[i - 1];
    }
    m_list[0] = chosen;
}

void Lrle::write_run(HuffmanEnc& huffman)
{
    huffman.write_run(m_order, m_runLength);
    // A run that stopped short of the limit has shown that its reference misses the next pixel, so that reference
    // needs no code and the others move up by one. The RUC reference may predict the next pixel all the same.
    const bool atLimit = m_runLength == m_info.aprm.max_run;
    const bool rucInFront = m_list[0]->kind() == ReferenceKind::Ruc;
    m_offset = atLimit || rucInFront ? 0 : -1;
    m_order = kOrderNone;
}

void Lrle::flush_pending(HuffmanEnc& huffman)
{
    if (has_pending_run())
    {
        huffman.write_run(m_order, m_runLength);
    }
    m_order = kOrderNone;
    m_offset = 0;
}

void Lrle::code_line(HuffmanEnc& huffman)
{
    switch (m_info.pixel_size)
    {
        case 1:
            code_line_kernel<std::uint8_t>(huffman);
            break;
        case 2:
            code_line_kernel<std::uint16_t>(huffman);
            break;
        case 4:
            code_line_kernel<std::uint32_t>(huffman);
            break;
        default:
            code_line_kernel<std::uint64_t>(huffman);
            break;
    }
}

template <class P>
void Lrle::code_literal(HuffmanEnc& huffman, const std::uint8_t* cur, std::uint32_t x)
{
    const std::uint8_t* pixel = cur + std::uint64_t{x} * sizeof(P);
    const std::uint8_t* base = m_differ->difference_base(cur, x, sizeof(P));
    std::uint8_t differences[8];
    if (m_subtractOnly)
    {
        // All bytes at once: each byte's difference modulo 256, borrows kept inside their bytes.
        constexpr std::uint64_t kHighBits = 0x8080808080808080u;
        std::uint64_t a = 0;
        std::uint64_t b = 0;
        std::memcpy(&a, pixel, sizeof(P));
        std::memcpy(&b, base, sizeof(P));
        const std::uint64_t d = ((a | kHighBits) - (b & ~kHighBits)) ^ ((a ^ ~b) & kHighBits);
        std::memcpy(differences, &d, sizeof(differences));
    }
    else
    {
        literal_differences(pixel, base, differences);
    }
    huffman.write_order(kOrderLiteral);
    huffman.write_literal(differences);
    if (m_rucIndex >= 0)
    {
        m_references[m_rucIndex]->update_colours(pixel, sizeof(P));
    }
    m_offset = 0;
}

void Lrle::literal_differences(const std::uint8_t* pixel, const std::uint8_t* base, std::uint8_t* differences) const
{
    for (std::uint32_t byte = 0; byte < m_info.components; ++byte)
    {
        if (static_cast<int>(byte) == m_tagIndex)
        {
            differences[byte] = static_cast<std::uint8_t>(
                difference(m_info.aprm.tag_difference_mode, pixel[byte], base[byte]) & m_tagMask);
        }
        else
        {
            differences[byte] = difference(m_info.aprm.sample_difference_mode, pixel[byte], base[byte]);
        }
    }
}

template <class P>
void Lrle::code_line_kernel(HuffmanEnc& huffman)
{
    const std::uint32_t n = m_info.samples_per_line;
    const std::uint32_t maxRun = m_info.aprm.max_run;
    const std::uint8_t* cur = m_buffer->current_line();
    const std::uint8_t* prev = m_buffer->previous_line();
    for (auto& reference : m_references)
    {
        reference->start_line(cur, prev, sizeof(P));
    }

    std::uint32_t x = 0;
    if (has_pending_run())
    {
        // The run goes on as far as the reference in front predicts the new line, up to the run limit.
        const std::uint32_t room = maxRun - m_runLength;
        const std::uint32_t m = m_list[0]->match_length<P>(cur, 0, std::min(n, room));
        if (m == n)
        {
            m_runLength += n;
            return;
        }
        m_runLength += m;
        x = m;
        write_run(huffman);
    }

    while (x < n)
    {
        const std::uint32_t limit = std::min(n - x, maxRun);
        std::uint32_t best = 0;
        int bestIndex = -1;
        for (int i = 0; i < kReferenceCount; ++i)
        {
            const Predictor& reference = *m_list[i];
            if (reference.kind() == ReferenceKind::None)
            {
                continue;
            }
            // Only a strictly longer match can win, and that needs pixel x + best to be predicted too; any match at
            // all needs pixel x.
            if (!reference.predicts<P>(cur, x, x + best))
            {
                continue;
            }
            const std::uint32_t m = reference.match_length<P>(cur, x, limit);
            if (m > best)
            {
                best = m;
                bestIndex = i;
                if (best == limit)
                {
                    break;  // the limit of the run or of the line: nobody can do better
                }
            }
        }
        if (bestIndex < 0)
        {
            code_literal<P>(huffman, cur, x);
            ++x;
            continue;
        }
        m_order = bestIndex + m_offset;
        m_runLength = best;
        move_to_front(bestIndex);
        x += best;
        if (x < n)
        {
            write_run(huffman);
        }
    }
}

}  // namespace alla
