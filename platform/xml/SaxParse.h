// One SAX parse: libxml2 reads the source through a callback, piece by piece, and its events are handed to the
// content handler as the platform's events, with the names resolved in their namespaces. No tree is built, so memory
// stays bounded whatever the size of the document.
//
// libxml2 is C: nothing may unwind through it. Every event runs the handler inside a guard; a failed HRESULT or an
// exception stops the parser, and the exception is rethrown only after libxml2 has returned and its context is
// freed.
#pragma once

#include <msxml6.h>

#include "xml/SaxSource.h"

namespace tesklayer::xml
{

// Parses the source, delivering the events to handler (null: the document is only checked). With isUtf8Text the
// bytes are UTF-8 whatever the declaration says. Answers as ISAXXMLReader::parse does.
HRESULT RunSaxParse(SaxSource& source, bool isUtf8Text, ISAXContentHandler* handler);

}  // namespace tesklayer::xml
