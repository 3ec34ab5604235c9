#include "jbf/JbfEncoder.h"

#include <cstring>

#include "jbf/ArithmeticEncoder.h"

namespace jbf
{
namespace
{

constexpr std::int32_t kRefusedMode = 3;
static_assert(kJbfModeLastAccepted + 1 == kRefusedMode, "mode 3 is the first refused one");
constexpr std::uint32_t kDefaultStripeHeight = 128;
constexpr std::uint8_t kPlanes = 1;
constexpr std::uint32_t kMaxMx = 127;
constexpr std::uint32_t kMarkerEscape = 0xFF;
constexpr std::uint32_t kMarkerStripeEnd = 0x02;  // SDNORM
constexpr std::uint32_t kBitsPerByte = 8;
constexpr std::uint32_t kLineCount = 3;
// Every state value is its own bit under this common marker, so that a set of allowed states is a mask.
constexpr std::uint32_t kStateMarker = 0x8000;

void DiscardByte(JbfEncodeContext*, int, void*) {}

// Stores code unless an earlier one is stored: the first failure decides.
void StoreError(JbfEncodeContext& context, std::uint32_t code)
{
    if (context.errorCode == kJbfOk)
    {
        context.errorCode = code;
    }
}

// The common entry test: a stored error is returned at once; otherwise the state must be one of those allowed.
bool Admit(JbfEncodeContext& context, std::uint32_t allowedStates)
{
    if (context.errorCode != kJbfOk)
    {
        return false;
    }
    if ((context.state & allowedStates & ~kStateMarker) == 0)
    {
        context.errorCode = kJbfErrorSequence;
        return false;
    }
    return true;
}

void Validate(JbfEncodeContext& context)
{
    if (context.dl != 0)
    {
        StoreError(context, kJbfErrorDl);
    }
    if (context.d != 0)
    {
        StoreError(context, kJbfErrorD);
    }
    if (context.p != kPlanes)
    {
        StoreError(context, kJbfErrorP);
    }
    if (context.xd == 0 || context.xd > kJbfMaxWidth)
    {
        StoreError(context, kJbfErrorXd);
    }
    if (context.yd == 0)
    {
        StoreError(context, kJbfErrorYd);
    }
    if (context.l0 == 0)
    {
        StoreError(context, kJbfErrorL0);
    }
    if (context.mx > kMaxMx)
    {
        StoreError(context, kJbfErrorMx);
    }
    if (context.my != 0)
    {
        StoreError(context, kJbfErrorMy);
    }
}

void WriteByte(JbfEncodeContext& context, std::uint32_t byte)
{
    context.outputHandler(&context, static_cast<int>(byte & 0xFF), context.handlerUser);
}

void WriteWord(JbfEncodeContext& context, std::uint32_t word)
{
    WriteByte(context, word >> 24);
    WriteByte(context, word >> 16);
    WriteByte(context, word >> 8);
    WriteByte(context, word);
}

std::uint8_t* LineData(JbfEncodeContext& context, std::uint32_t buffer)
{
    return context.lineBuffers[buffer % kLineCount] + kJbfLinePadding;
}

// Template pixels, for the eight pixels x = 8j + k (k = 0 to 7) of byte j, are read from three windows:
//   above2 = bytes j-1, j, j+1 of line y-2 (pixel x at bit 15 - k),
//   above1 = the same bytes of line y-1,
//   here   = bytes j-1, j of line y (pixel x at bit 7 - k).
// The context number puts line y-2's x-1..x+1 in bits 9-7, line y-1's x-2..x+2 in bits 6-2 (x+2 is the AT
// pixel) and line y's x-2, x-1 in bits 1-0.
constexpr std::uint32_t kAbove2Field = 0x380;
constexpr std::uint32_t kAbove1Field = 0x7C;
constexpr std::uint32_t kHereField = 0x03;
constexpr std::uint32_t kThreeByteWindow = 0xFFFFFF;
constexpr std::uint32_t kTwoByteWindow = 0xFFFF;

inline void EncodePixel(ArithmeticEncoder& coder, std::uint8_t* states, std::uint32_t k, std::uint32_t above2,
                        std::uint32_t above1, std::uint32_t here)
{
    const std::uint32_t context =
        ((above2 >> (7 - k)) & kAbove2Field) | ((above1 >> (11 - k)) & kAbove1Field) | ((here >> (8 - k)) & kHereField);
    coder.Encode(states[context], (here >> (7 - k)) & 1);
}

// Window bits that feed any of the eight contexts of a byte, or are its pixels: when all are 0, the byte is eight
// white pixels in context 0.
constexpr std::uint32_t kAbove2Reach = 0x1FF80;
constexpr std::uint32_t kAbove1Reach = 0x3FFC0;
constexpr std::uint32_t kHereReach = 0x3FF;

// The coder is made here, not handed in, so that its registers provably stay local to the loop.
void EncodeLinePixels(JbfEncodeContext& context, CodeByteWriter& writer, const std::uint8_t* line,
                      const std::uint8_t* above1Line, const std::uint8_t* above2Line)
{
    ArithmeticEncoder coder(context, writer);
    std::uint8_t* states = context.contextStates;
    const std::uint32_t fullBytes = context.xd / kBitsPerByte;
    const std::uint32_t tailPixels = context.xd % kBitsPerByte;

    // White pixels in context 0 are counted and coded together when something else comes.
    std::uint32_t whiteRun = 0;
    std::uint32_t above2 = (std::uint32_t{above2Line[-1]} << 8) | above2Line[0];
    std::uint32_t above1 = (std::uint32_t{above1Line[-1]} << 8) | above1Line[0];
    std::uint32_t here = line[-1];
    for (std::uint32_t j = 0; j < fullBytes; ++j)
    {
        above2 = ((above2 << 8) | above2Line[j + 1]) & kThreeByteWindow;
        above1 = ((above1 << 8) | above1Line[j + 1]) & kThreeByteWindow;
        here = ((here << 8) | line[j]) & kTwoByteWindow;
        if (((above2 & kAbove2Reach) | (above1 & kAbove1Reach) | (here & kHereReach)) == 0)
        {
            whiteRun += kBitsPerByte;
            continue;
        }
        if (whiteRun != 0)
        {
            coder.EncodeWhiteRun(states[0], whiteRun);
            whiteRun = 0;
        }
        // Written out, so that every shift is a constant.
        EncodePixel(coder, states, 0, above2, above1, here);
        EncodePixel(coder, states, 1, above2, above1, here);
        EncodePixel(coder, states, 2, above2, above1, here);
        EncodePixel(coder, states, 3, above2, above1, here);
        EncodePixel(coder, states, 4, above2, above1, here);
        EncodePixel(coder, states, 5, above2, above1, here);
        EncodePixel(coder, states, 6, above2, above1, here);
        EncodePixel(coder, states, 7, above2, above1, here);
    }
    if (whiteRun != 0)
    {
        coder.EncodeWhiteRun(states[0], whiteRun);
    }
    if (tailPixels != 0)
    {
        // The partial last byte: the same windows, one pixel at a time.
        const std::uint32_t j = fullBytes;
        above2 = ((above2 << 8) | above2Line[j + 1]) & kThreeByteWindow;
        above1 = ((above1 << 8) | above1Line[j + 1]) & kThreeByteWindow;
        here = ((here << 8) | line[j]) & kTwoByteWindow;
        for (std::uint32_t k = 0; k < tailPixels; ++k)
        {
            EncodePixel(coder, states, k, above2, above1, here);
        }
    }
}

}  // namespace

std::uint32_t jbfEncodeInit(JbfEncodeContext* context, std::int32_t mode, std::uint32_t interfaceVersion,
                            std::uint32_t interfaceRevision, std::size_t contextSize)
{
    if (interfaceVersion != kJbfInterfaceVersion || interfaceRevision != kJbfInterfaceRevision ||
        contextSize != sizeof(JbfEncodeContext))
    {
        context->errorCode = kJbfErrorInterface;
        return kJbfErrorInterface;
    }
    if (mode < kJbfModeDefault || mode > kJbfModeLastAccepted)
    {
        context->errorCode = kJbfErrorMode;
        return kJbfErrorMode;
    }
    std::memset(context, 0, sizeof(JbfEncodeContext));
    context->errorCode = kJbfOk;
    context->mode = mode;
    context->dl = 0;
    context->d = 0;
    context->p = kPlanes;
    context->xd = 1;
    context->yd = 1;
    context->l0 = kDefaultStripeHeight;
    context->resetFlag = 1;
    context->currentBuffer = 0;
    context->buffer = kJbfNoBufferedByte;
    context->state = kJbfStateInitialised;
    context->outputHandler = DiscardByte;
    context->handlerUser = nullptr;
    return kJbfOk;
}

std::uint32_t jbfSetImageSize(JbfEncodeContext* context, std::uint32_t width, std::uint32_t height)
{
    if (Admit(*context, kJbfStateInitialised))
    {
        context->xd = width;
        context->yd = height;
    }
    return context->errorCode;
}

std::uint32_t jbfSetStripeHeight(JbfEncodeContext* context, std::uint32_t linesPerStripe)
{
    if (Admit(*context, kJbfStateInitialised))
    {
        context->l0 = linesPerStripe;
    }
    return context->errorCode;
}

std::uint32_t jbfEncodeSetOutputHandler(JbfEncodeContext* context, JbfOutputHandler handler, void* user)
{
    if (Admit(*context, kJbfStateInitialised))
    {
        // No handler means no output, never a call through a null pointer.
        context->outputHandler = handler != nullptr ? handler : DiscardByte;
        context->handlerUser = user;
    }
    return context->errorCode;
}

std::uint32_t jbfEncodeWriteHeader(JbfEncodeContext* context)
{
    if (!Admit(*context, kJbfStateInitialised))
    {
        return context->errorCode;
    }
    Validate(*context);
    if (context->errorCode != kJbfOk)
    {
        return context->errorCode;
    }
    WriteByte(*context, context->dl);
    WriteByte(*context, context->d);
    WriteByte(*context, context->p);
    WriteByte(*context, 0);  // reserved
    WriteWord(*context, context->xd);
    WriteWord(*context, context->yd);
    WriteWord(*context, context->l0);
    WriteByte(*context, context->mx);
    WriteByte(*context, context->my);
    WriteByte(*context, context->order);
    WriteByte(*context, context->options);
    context->state = kJbfStateHeaderWritten;
    return kJbfOk;
}

std::uint32_t jbfEncodeStart(JbfEncodeContext* context)
{
    if (!Admit(*context, kJbfStateInitialised | kJbfStateHeaderWritten))
    {
        return context->errorCode;
    }
    if (context->state == kJbfStateInitialised)
    {
        context->state = kJbfStateHeaderWritten;
        Validate(*context);
    }
    if (context->errorCode == kJbfOk)
    {
        context->state = kJbfStateStarted;
    }
    return context->errorCode;
}

std::uint32_t jbfEncodeLine(JbfEncodeContext* context, const std::uint8_t* line)
{
    if (!Admit(*context, kJbfStateStarted | kJbfStateInStripe | kJbfStateStripeEnded))
    {
        return context->errorCode;
    }
    if (context->lineIndex >= context->yd)
    {
        return kJbfOk;
    }
    if (context->lineIndex == 0)
    {
        context->state = kJbfStateStarted;
    }

    CodeByteWriter writer(*context);
    const std::uint32_t lineInStripe = context->lineIndex % context->l0;
    const std::uint32_t current = context->currentBuffer;
    std::uint8_t* here = LineData(*context, current);
    std::uint8_t* above1 = LineData(*context, current + kLineCount - 1);
    std::uint8_t* above2 = LineData(*context, current + kLineCount - 2);
    const std::uint32_t lineBytes = (context->xd + kBitsPerByte - 1) / kBitsPerByte;
    if (lineInStripe == 0)
    {
        if (context->resetFlag != 0)
        {
            std::memset(context->contextStates, 0, sizeof(context->contextStates));
            std::memset(above1, 0, lineBytes);
            std::memset(above2, 0, lineBytes);
        }
        ArithmeticEncoder(*context, writer).Initialise();
        context->state = kJbfStateInStripe;
    }

    std::memcpy(here, line, lineBytes);
    const std::uint32_t tailPixels = context->xd % kBitsPerByte;
    if (tailPixels != 0)
    {
        here[lineBytes - 1] &= static_cast<std::uint8_t>(0xFF00u >> tailPixels);
    }

    EncodeLinePixels(*context, writer, here, above1, above2);

    const bool stripeEnds = lineInStripe == context->l0 - 1 || context->lineIndex == context->yd - 1;
    if (stripeEnds && context->state == kJbfStateInStripe)
    {
        ArithmeticEncoder(*context, writer).Flush();
        writer.WriteRaw(kMarkerEscape);
        writer.WriteRaw(kMarkerStripeEnd);
        context->state = kJbfStateStripeEnded;
    }

    context->currentBuffer = static_cast<std::uint8_t>((current + 1) % kLineCount);
    ++context->lineIndex;
    if (stripeEnds)
    {
        context->resetFlag = 0;
        ++context->stripeIndex;
    }
    if (context->lineIndex == context->yd)
    {
        // Past the image: later calls do nothing.
        context->planeIndex = kPlanes;
    }
    return kJbfOk;
}

}  // namespace jbf
