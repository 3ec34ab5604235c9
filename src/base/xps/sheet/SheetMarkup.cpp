/*
 * Writes a sheet's header and end tag and counts its cells, while the caller writes the page
 * content in between. The order is Begin, then CheckRoom, content and CountCell for each cell,
 * then End; a state value and the count catch calls out of turn.
 */
#include "xps/sheet/SheetMarkup.h"

#include <boost/format.hpp>

#include "exception/Check.h"
#include "xps/sheet/SheetGeometry.h"

namespace base::xps::sheet
{
namespace
{

constexpr char kXpsNamespace[] = "http://schemas.microsoft.com/xps/2005/06";
constexpr char kInvalidSequence[] = "Invalid operation sequence.";

}  // namespace

std::string FormatSheetHeader(const printschema::MediaSize& media)
{
    // Media of 210000 by 297000 micrometres gives Width="793.70" and Height="1122.52".
    return (boost::format("<?xml version=\"1.0\" encoding=\"utf-8\"?><FixedPage Width=\"%.2f\" Height=\"%.2f\" "
                          "xml:lang=\"en-US\" xmlns=\"%s\">") %
            MicrometresToMarkup(media.width) % MicrometresToMarkup(media.height) % kXpsNamespace)
        .str();
}

SheetMarkup::SheetMarkup(const printschema::MediaSize& media, int capacity)
    : m_header(FormatSheetHeader(media)), m_capacity(capacity)
{
}

void SheetMarkup::Begin(std::ostream& output)
{
    if (m_state != State::Closed)
    {
        exception::Fail<std::logic_error>(kInvalidSequence);
    }
    output << m_header;
    m_state = State::Begun;
}

void SheetMarkup::CheckRoom() const
{
    if (m_state == State::Closed)
    {
        exception::Fail<std::logic_error>(kInvalidSequence);
    }
    if (m_count >= m_capacity)
    {
        exception::Fail<std::logic_error>("Invalid operation.");
    }
}

void SheetMarkup::CountCell(bool holdsPage)
{
    // Nothing is checked here, so CheckRoom must have passed for this cell.
    ++m_count;
    m_state = State::HasCells;
    // One placed page clears the flag for good; empty cells after it do not set it again.
    m_blank = m_blank && !holdsPage;
}

void SheetMarkup::End(std::ostream& output)
{
    if (m_state == State::Closed)
    {
        exception::Fail<std::logic_error>(kInvalidSequence);
    }
    output << kSheetEnd;
    // The count and the blank flag are left as they are, since Sheet asks whether the sheet is
    // blank after ending it.
    m_state = State::Closed;
}

}  // namespace base::xps::sheet
