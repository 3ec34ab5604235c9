#pragma once

// Sequential JBIG (ITU-T T.82) encoder of one bi-level image, handed in line by line.
//
// The profile written is the one every conforming decoder reads: the lowest resolution layer only (DL = D = 0),
// one bit plane, the three-line template with the AT pixel at its default place, no typical or deterministic
// prediction, and every stripe closed by ESC SDNORM. The caller owns the context record; the library allocates
// nothing, opens nothing and throws nothing. Each function returns the context's error code after the call, which
// is sticky: the first failure is kept and returned by every later call until jbfEncodeInit succeeds again.
//
// Calling order: jbfEncodeInit; then jbfSetImageSize, jbfSetStripeHeight and jbfEncodeSetOutputHandler in any
// order; then jbfEncodeWriteHeader (optional: without it the output is the image data alone); then jbfEncodeStart;
// then jbfEncodeLine once per line. The last line closes the last stripe; there is no end call.

#include <cstddef>
#include <cstdint>

namespace jbf
{

struct JbfEncodeContext;

// Receives every output byte (0-255) in order. It has no way to report a failure: a sink that can fail keeps
// its own state, and the caller looks at it.
using JbfOutputHandler = void (*)(JbfEncodeContext* context, int byte, void* user);

// The values jbfEncodeInit expects as its third and fourth arguments; they pin the calling convention.
inline constexpr std::uint32_t kJbfInterfaceVersion = 1;
inline constexpr std::uint32_t kJbfInterfaceRevision = 4;

// Error codes.
inline constexpr std::uint32_t kJbfOk = 0;
inline constexpr std::uint32_t kJbfErrorInterface = 1;  // interface constants or record size do not match
inline constexpr std::uint32_t kJbfErrorMode = 2;       // a mode this library does not encode
inline constexpr std::uint32_t kJbfErrorSequence = 3;   // a call the current state does not allow
inline constexpr std::uint32_t kJbfErrorDl = 10;        // DL is not 0
inline constexpr std::uint32_t kJbfErrorD = 11;         // D is not 0
inline constexpr std::uint32_t kJbfErrorP = 12;         // P is not 1
inline constexpr std::uint32_t kJbfErrorXd = 13;        // XD is 0 or above kJbfMaxWidth
inline constexpr std::uint32_t kJbfErrorYd = 14;        // YD is 0
inline constexpr std::uint32_t kJbfErrorL0 = 15;        // L0 is 0
inline constexpr std::uint32_t kJbfErrorMx = 16;        // MX is 128 or more
inline constexpr std::uint32_t kJbfErrorMy = 17;        // MY is not 0

// Encoder states.
inline constexpr std::uint32_t kJbfStateInitialised = 0x8001;
inline constexpr std::uint32_t kJbfStateHeaderWritten = 0x8002;
inline constexpr std::uint32_t kJbfStateStripeEnded = 0x8004;
inline constexpr std::uint32_t kJbfStateStarted = 0x8008;
inline constexpr std::uint32_t kJbfStateInStripe = 0x8010;

// Modes 0 to 2 encode alike (one plane, Order 0); mode 3 and any other value are refused.
inline constexpr std::int32_t kJbfModeDefault = 0;
inline constexpr std::int32_t kJbfModeLastAccepted = 2;

inline constexpr std::uint32_t kJbfMaxWidth = 32768;   // pixels per line
inline constexpr std::size_t kJbfHeaderSize = 20;      // bytes of the bi-level image header
inline constexpr std::size_t kJbfContextCount = 1024;  // contexts of the ten-pixel template

// Zero bytes kept on both sides of every line buffer, so that template pixels left of the line and right of its
// end read as white without a test.
inline constexpr std::size_t kJbfLinePadding = 8;
inline constexpr std::size_t kJbfLineBufferSize = kJbfLinePadding + kJbfMaxWidth / 8 + kJbfLinePadding;

// The whole state of one encoding. Plain data: it holds no pointer into itself and may be copied.
struct JbfEncodeContext
{
    std::uint32_t errorCode;
    std::int32_t mode;

    // Bi-level image header fields.
    std::uint8_t dl;
    std::uint8_t d;
    std::uint8_t p;
    std::uint32_t xd;  // width in pixels
    std::uint32_t yd;  // height in lines
    std::uint32_t l0;  // lines per stripe
    std::uint8_t mx;
    std::uint8_t my;
    std::uint8_t order;
    std::uint8_t options;

    // Position of the encoder; the line index counts the lines of the whole image.
    std::uint32_t planeIndex;
    std::uint32_t stripeIndex;
    std::uint32_t lineIndex;
    // Set: the next stripe starts from reset statistics and white lines above.
    std::uint8_t resetFlag;
    // Which of lineBuffers holds the line being coded; the two before it (cyclically) hold the lines above.
    std::uint8_t currentBuffer;

    // Arithmetic coder registers, as the standard names them.
    std::uint32_t a;
    std::uint32_t c;
    std::uint32_t ct;
    std::uint32_t heldZeros;  // 0x00 output bytes held back
    std::uint32_t sc;         // 0xFF bytes stacked behind the buffered byte
    std::uint32_t buffer;     // byte waiting for a possible carry; kJbfNoBufferedByte when none

    std::uint32_t state;
    JbfOutputHandler outputHandler;
    void* handlerUser;

    // Bit 7 the MPS, bits 0-6 the probability state index (0-112), one per context.
    std::uint8_t contextStates[kJbfContextCount];
    // Packed lines, the leftmost pixel in the most significant bit, each between kJbfLinePadding zero bytes.
    std::uint8_t lineBuffers[3][kJbfLineBufferSize];
};

inline constexpr std::uint32_t kJbfNoBufferedByte = 256;

std::uint32_t jbfEncodeInit(JbfEncodeContext* context, std::int32_t mode, std::uint32_t interfaceVersion,
                            std::uint32_t interfaceRevision, std::size_t contextSize);
std::uint32_t jbfSetImageSize(JbfEncodeContext* context, std::uint32_t width, std::uint32_t height);
std::uint32_t jbfSetStripeHeight(JbfEncodeContext* context, std::uint32_t linesPerStripe);
std::uint32_t jbfEncodeSetOutputHandler(JbfEncodeContext* context, JbfOutputHandler handler, void* user);
std::uint32_t jbfEncodeWriteHeader(JbfEncodeContext* context);
std::uint32_t jbfEncodeStart(JbfEncodeContext* context);
// line: ceil(XD / 8) bytes, a set bit a black pixel; bits of the last byte beyond XD may hold anything.
std::uint32_t jbfEncodeLine(JbfEncodeContext* context, const std::uint8_t* line);

}  // namespace jbf
