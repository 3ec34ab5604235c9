/*
 * Maps a codec error number to its fixed English text with a linear search through one constant
 * table. ErrorState::fail calls error_message for each error it has a record for, and passes the
 * result on to ErrorRecord::set, which keeps only the pointer. That works because the texts are
 * string literals and live as long as the program. The rows need not be contiguous or sorted, so a
 * new one can go anywhere as long as its code is unique.
 */
#include "alla/ErrorRecord.h"

#include <algorithm>
#include <iterator>

namespace alla
{
namespace
{

// A plain pair of number and pointer, so that the whole table can be constexpr and needs no
// construction at start-up.
struct ErrorText
{
    std::int32_t code;
    const char* message;
};

// The texts are the codec's own, misspellings included: callers and logs compare them as they stand.
constexpr ErrorText kErrorTexts[] = {
    {10, "OutImageBuffer::write_line(): unknown sample pattern"},
    {11, "OutImageBuffer::write_line(): callback_out returns bad bytes"},
    {20, "InImageBuffer::read_line(): unknown sample pattern"},
    {21, "InImageBuffer::read_line(): callback_in returns bad bytes"},
    {30, "CoreDec::proc_terminating_marker(): bad marker position"},
    {31, "CoreDec::feed_marker(): bad alloc"},
    {32, "CoreDec::feed_marker(): early EOI"},
    {33, "CoreDec::feed_marker(): unknown marker"},
    {34, "CoreDec::terminate(): no EOI"},
    {35, "CoreDec::CoreDec(): bad alloc"},
    {40, "CoreEnc::encode_line(): unknown component"},
    {41, "CoreEnc::encode_line(): CPY not supprted for midline"},
    {42, "CoreEnc::encode_line(): FIL not supprted for midline"},
    {43, "CoreEnc::encode_line(): bad marker"},
    {44, "CoreEnc::insert_marker(): bad marker"},
    {45, "CoreEnc::terminate(): only EOI and EOB are acceptable"},
    {46, "CoreEnc::CoreEnc(): bad alloc"},
    {90, "HuffmanEnc::get_group(): undefined symbol"},
    {100, "Huffman::set_order(): unknown order table"},
    {101, "Huffman::set_run(): unknown run table"},
    {102, "Huffman::set_error(): unknown error table"},
    {103, "Huffman::set_marker(): unknown marker table"},
    {104, "Huffman::set_tag(): unknown tag table"},
    {110, "Info::set_differ(): bad differer"},
    {111, "Info::normalize_alla_info(): bad parameter of IHDR"},
    {112, "Info::normalize_alla_info(): bad parameter of APRM"},
    {113, "Info::normalize_alla_info(): bad parameter of BPRM"},
    {114, "Info::set_v1_default(): image_bit not stated"},
    {120, "Referer::init_pref(): referer can't constructed"},
    {130, "Buffer::Buffer(): bad alloc"},
    {150, "HuffmanDec::get_group(): undefined code"},
    {160, "Core::Core(): bad alloc"},
    {171, "OutCodeBuffer::flush_buffer(): callback_out returns bad bytes"},
    {180, "CodeBuffer::write_byte(): callback_out returns bad bytes"},
    {190, "Lrle::apply_initial_order(): RUC defined doubly"},
    {200, "Distributor::distribute_run(): stated is no in use"},
};

}  // namespace

// The result is a valid pointer even for an unlisted code, so callers can read it without a null
// check. Code 150 finds the text about HuffmanDec; 151 matches no row and takes the fallback.
const char* error_message(std::int32_t code)
{
    // The first match wins, so a second row with the same code would never be reached.
    const auto* found = std::find_if(std::begin(kErrorTexts), std::end(kErrorTexts),
                                     [code](const ErrorText& text) { return text.code == code; });
    // The end test has to come before found is dereferenced, as the end iterator points past the
    // last row.
    return found == std::end(kErrorTexts) ? "" : found->message;
}

}  // namespace alla
