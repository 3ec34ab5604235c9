// A page far larger than any tree the rewriting could afford is streamed: memory stays flat and time grows with
// the size of the markup.
#include <malloc.h>

#include <algorithm>
#include <chrono>
#include <string>

#include <gtest/gtest.h>

#include "RewriteFixture.h"

namespace rewrite_testing
{
namespace
{

using testing_support::FakeObject;

const std::string kHead =
    "<FixedPage xmlns=\"http://schemas.microsoft.com/xps/2005/06\" Width=\"816\" Height=\"1056\"><Canvas>";
const std::string kElement = "<Path Data=\"M 0,0 L 100,100 L 0,100 Z\" Fill=\"#FF00FF00\" Opacity=\"0.5\"/>\n";
const std::string kTail = "</Canvas></FixedPage>";

std::size_t HeapInUse()
{
    return mallinfo2().uordblks;
}

// Markup made as it is read: the head, the element as many times as asked, the tail.
class GeneratedPage final : public FakeObject<IPrintReadStream>
{
public:
    explicit GeneratedPage(std::size_t elements) : m_size(kHead.size() + elements * kElement.size() + kTail.size()) {}

    HRESULT STDMETHODCALLTYPE Seek(LONGLONG move, DWORD origin, ULONGLONG*) override
    {
        if (move != 0 || origin != 0)
        {
            return E_NOTIMPL;
        }
        m_position = 0;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE ReadBytes(void* buffer, ULONG size, ULONG* read, BOOL* endOfFile) override
    {
        auto* out = static_cast<char*>(buffer);
        ULONG done = 0;
        while (done < size && m_position < m_size)
        {
            out[done++] = At(m_position++);
        }
        *read = done;
        if (endOfFile)
        {
            *endOfFile = m_position == m_size;
        }
        return S_OK;
    }

    std::size_t Size() const { return m_size; }

private:
    char At(std::size_t position) const
    {
        if (position < kHead.size())
        {
            return kHead[position];
        }
        position -= kHead.size();
        const std::size_t body = m_size - kHead.size() - kTail.size();
        if (position < body)
        {
            return kElement[position % kElement.size()];
        }
        return kTail[position - body];
    }

    std::size_t m_size;
    std::size_t m_position = 0;
};

// Counts what is written, and watches the heap while it is.
class CountingTarget final : public FakeObject<IPrintWriteStream>
{
public:
    HRESULT STDMETHODCALLTYPE WriteBytes(const void*, ULONG size, ULONG* written) override
    {
        bytes += size;
        *written = size;
        if (++m_calls % kSampleEvery == 0)
        {
            peakHeap = std::max(peakHeap, HeapInUse());
        }
        return S_OK;
    }
    void STDMETHODCALLTYPE Close() override { closed = true; }

    std::size_t bytes = 0;
    std::size_t peakHeap = 0;
    bool closed = false;

private:
    static constexpr std::size_t kSampleEvery = 4096;
    std::size_t m_calls = 0;
};

struct Pass
{
    double seconds;
    std::size_t heapGrowth;
    std::size_t written;
};

Pass RewriteGenerated(std::size_t elements)
{
    GeneratedPage source(elements);
    CountingTarget target;
    const std::size_t heapBefore = HeapInUse();
    const auto start = std::chrono::steady_clock::now();
    MemoryConvertor(&source, &target, LayoutHandler({90, 1, false, {0, 0, 0, 0}})).Convert();
    const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - start;
    EXPECT_TRUE(target.closed);
    return {elapsed.count(), target.peakHeap > heapBefore ? target.peakHeap - heapBefore : 0, target.bytes};
}

TEST(StreamingRewrite, RewritesAHugePageInBoundedMemoryAndLinearTime)
{
    constexpr std::size_t kSmall = 100'000;
    constexpr std::size_t kLarge = 4 * kSmall;
    constexpr std::size_t kMebibyte = 1 << 20;
    const Pass small = RewriteGenerated(kSmall);
    const Pass large = RewriteGenerated(kLarge);
    // Each element comes out as a start and an end tag in place of its empty-element form.
    EXPECT_GT(large.written, kLarge * kElement.size());
    // A tree of the large page would hold tens of megabytes; the stream holds one element at a time.
    EXPECT_LT(large.heapGrowth, 4 * kMebibyte) << "heap grew by " << large.heapGrowth << " bytes";
    // Four times the markup may take at most a little over four times as long (twice that, for a busy machine).
    EXPECT_LT(large.seconds, 8 * small.seconds + 0.05) << small.seconds << " s, then " << large.seconds << " s";
}

}  // namespace
}  // namespace rewrite_testing
