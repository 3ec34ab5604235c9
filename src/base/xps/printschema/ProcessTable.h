// The one process-wide object of a table class (a keyword table, the media-size table).
#pragma once

namespace base::xps::printschema
{

// Built on first use, which C++ makes safe on any thread, and only read afterwards. A table built from another
// (the media-size options from the media-size table) asks for that one in its constructor, so it is built after
// it and destroyed before it.
template <class Table>
const Table& ProcessTable()
{
    static const Table table;
    return table;
}

}  // namespace base::xps::printschema
