// The markup of one sheet: its header, the source pages placed on it, and its end. Booklet sides, poster tiles
// and N-up sheets are all written this way; what differs between them is only where each page goes.
#pragma once

#include <ostream>
#include <string>

#include "xps/printschema/MediaSize.h"

namespace base::xps::sheet
{

// The opening of a sheet of the media's natural width and height, whatever the orientation of its pages:
// the XML declaration and a FixedPage start tag in the XPS namespace, with no blank or line break between.
std::string FormatSheetHeader(const printschema::MediaSize& media);

inline constexpr char kSheetEnd[] = "</FixedPage>";

// A sheet is closed until its header is written, then holds up to its capacity of page cells. Each misstep is a
// logged std::logic_error: beginning an open sheet, or adding to or ending a closed one, "Invalid operation
// sequence."; a cell beyond the capacity "Invalid operation.".
class SheetMarkup
{
public:
    SheetMarkup(const printschema::MediaSize& media, int capacity);

    // Writes the header.
    void Begin(std::ostream& output);
    // Checks that one more cell may be used; call before writing the cell's content.
    void CheckRoom() const;
    // Counts the cell that was just used; an empty cell leaves the sheet blank.
    void CountCell(bool holdsPage);
    // Writes the end tag; the sheet is closed again.
    void End(std::ostream& output);

    // The cells used so far, which is also the index of the next one.
    int GetCount() const { return m_count; }
    int GetCapacity() const { return m_capacity; }
    // No source page has been placed.
    bool IsBlank() const { return m_blank; }
    bool IsOpen() const { return m_state != State::Closed; }

private:
    enum class State
    {
        Begun = 0,
        HasCells = 1,
        Closed = 2,
    };

    std::string m_header;
    int m_capacity;
    int m_count = 0;
    State m_state = State::Closed;
    bool m_blank = true;
};

}  // namespace base::xps::sheet
