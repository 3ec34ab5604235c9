/*
 * Hands libjbig the entire entity in one call, then returns either an error text or the image, not
 * both.
 */
#include "JbigDecoder.h"

extern "C"
{
#include <jbig.h>
}

namespace tests::jbf
{

DecodedImage DecodeJbig(const std::vector<std::uint8_t>& entity)
{
    DecodedImage image;
    jbg_dec_state state{};
    jbg_dec_init(&state);
    // libjbig takes its input through a non-const pointer, hence the copy.
    std::vector<unsigned char> input(entity.begin(), entity.end());
    std::size_t used = 0;
    const int result = jbg_dec_in(&state, input.data(), input.size(), &used);
    // A truncated entity yields JBG_EAGAIN, so it also ends here as an error.
    if (result != JBG_EOK)
    {
        image.error = jbg_strerror(result);
    }
    else if (used != input.size())
    {
        image.error = "bytes left after the image";
    }
    else
    {
        image.width = static_cast<std::uint32_t>(jbg_dec_getwidth(&state));
        image.height = static_cast<std::uint32_t>(jbg_dec_getheight(&state));
        const unsigned char* bits = jbg_dec_getimage(&state, 0);
        // The plane belongs to state, so it is copied before jbg_dec_free.
        image.bits.assign(bits, bits + jbg_dec_getsize(&state));
    }
    jbg_dec_free(&state);
    return image;
}

}  // namespace tests::jbf
