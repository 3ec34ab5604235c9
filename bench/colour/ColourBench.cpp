// Colour conversion of a whole text page, band by band as the colour stage does it, against a plain copy of
// the page's bytes.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <vector>

#include "TextPage.h"
#include "imaging/CST/Cst.h"
#include "imaging/CST/CstLine.h"
#include "imaging/CST/DlutParameterBridge.h"
#include "imaging/ImageType.h"

namespace
{

using namespace base::imaging::cst;
using base::imaging::DlutTable;
using base::imaging::IDlutParameter;
using bench::colour::TextPage;

// Bands of the colour stage's budget: 0x2000000 bytes of BGRA.
constexpr std::uint32_t kBandHeight = 0x2000000 / 4 / TextPage::kWidth;

// Fixed answers for the converter: CMYK output, table index 0 for whatever is asked, and the
// matching mode that the benchmark chose.
class Configuration : public ICstConfiguration
{
public:
    explicit Configuration(std::int32_t icmMode) : m_icmMode(icmMode) {}
    std::int32_t GetOutImageType() override { return base::imaging::ImageType::Cmyk; }
    std::int32_t GetIcmMode() override { return m_icmMode; }
    std::uint16_t GetDlutIndex(std::int32_t) override { return 0; }

private:
    std::int32_t m_icmMode;
};

// A device table: identity curves; each grid point separated into CMY with its shared part as black.
class DeviceDlut : public IDlutParameter, public DlutParameterBridge
{
public:
    // The object is both the table and the provider that hands it out: DoGetDlutParameter returns
    // the object itself for every index. Lookups therefore need no table file.
    DeviceDlut() : m_pTable(std::make_unique<DlutTable>())
    {
        for (auto& curve : m_pTable->curves)
        {
            for (std::size_t value = 0; value < DlutTable::kCurveLength; ++value)
            {
                curve[value] = static_cast<std::uint8_t>(value);
            }
        }
        // Turns a grid point from 0 to 16 into ink, dark to light: point 0 gives 255, 8 gives 127
        // and 16 gives 0. The min is needed for point 16, where 16 * 16 = 256 would go below zero.
        const auto ink = [](int point) { return 255 - std::min(255, point * 16); };
        for (int b = 0; b < 17; ++b)
        {
            for (int g = 0; g < 17; ++g)
            {
                for (int r = 0; r < 17; ++r)
                {
                    const int c = ink(r);
                    const int m = ink(g);
                    const int y = ink(b);
                    // The ink common to all three moves to black. For r = 8, g = 4, b = 0 the inks
                    // are 127, 191 and 255, so black is 127 and CMY become 0, 64 and 128.
                    const int k = std::min({c, m, y});
                    m_pTable->grid[DlutTable::GridIndex(b, g, r)] =
                        DlutTable::PackCmyk(static_cast<std::uint8_t>(c - k), static_cast<std::uint8_t>(m - k),
                                            static_cast<std::uint8_t>(y - k), static_cast<std::uint8_t>(k));
                }
            }
        }
    }
    const DlutTable* GetTable() const override { return m_pTable.get(); }
    const IDlutParameter* DoGetDlutParameter(std::uint16_t) override { return this; }

private:
    std::unique_ptr<DlutTable> m_pTable;
};

// Drawn once on first use and shared by all the cases, so each converts or copies the same pixels.
const TextPage& Page()
{
    static const TextPage page;
    return page;
}

// Converts the page once per iteration in the given mode. Table, configuration and output buffer
// are made before the loop and aren't timed.
void ConvertPage(benchmark::State& state, std::int32_t icmMode)
{
    const TextPage& page = Page();
    std::vector<std::uint8_t> cmyk(page.pixels.size());
    DeviceDlut provider;
    Configuration configuration(icmMode);
    for (auto _ : state)
    {
        // A band is 1690 lines, so the page takes five: four full ones and a last one of 7016 -
        // 6760 = 256 lines.
        for (std::uint32_t top = 0; top < TextPage::kHeight; top += kBandHeight)
        {
            const std::uint32_t lines = std::min(kBandHeight, TextPage::kHeight - top);
            DlutParameterBridge::SetInstance(&provider);
            // Each band has a converter of its own, so construction and SetUp are paid five times
            // a page and belong to the measured cost.
            Cst cst(&configuration);
            cst.SetUp();
            for (std::uint32_t y = top; y < top + lines; ++y)
            {
                // Source and target both hold 4 bytes a pixel, so one offset serves both.
                const std::size_t offset = std::size_t{y} * TextPage::kStride;
                const CstInterleavedLine in(page.pixels.data() + offset, 4, TextPage::kWidth);
                const CstInterleavedLine out(cmyk.data() + offset, 4, TextPage::kWidth);
                cst.Transform(in.Get(), out.Get());
            }
        }
        benchmark::DoNotOptimize(cmyk.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * page.pixels.size()));
    // Counted after the timed loop; it shows how much of the page isn't white, which helps when
    // comparing results from different pages.
    state.counters["ink"] = page.InkShare();
}

// Copies the same number of bytes as the conversion reads, so the two throughputs can be compared
// directly.
void CopyPage(benchmark::State& state)
{
    const TextPage& page = Page();
    std::vector<std::uint8_t> copy(page.pixels.size());
    for (auto _ : state)
    {
        std::memcpy(copy.data(), page.pixels.data(), page.pixels.size());
        benchmark::DoNotOptimize(copy.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * page.pixels.size()));
}

void BlackExtraction(benchmark::State& state)
{
    ConvertPage(state, ICstConfiguration::kIcmModeNone);
}

void LookupTable(benchmark::State& state)
{
    ConvertPage(state, ICstConfiguration::kIcmModeZqAcct);
}

}  // namespace

// By black extraction (the ticket's colour matching None) and through the lookup table (ZqAcct).
BENCHMARK(BlackExtraction)->Name("text-bgra-cmyk/ours")->Unit(benchmark::kMillisecond);
// The same copy is registered under two names so that each conversion has a peer with a matching
// name.
BENCHMARK(CopyPage)->Name("text-bgra-cmyk/peer")->Unit(benchmark::kMillisecond);
BENCHMARK(LookupTable)->Name("text-bgra-cmyk-dlut/ours")->Unit(benchmark::kMillisecond);
BENCHMARK(CopyPage)->Name("text-bgra-cmyk-dlut/peer")->Unit(benchmark::kMillisecond);
