#pragma once

#include <objbase.h>

namespace tesklayer::xml
{

class DomDocument;

// A new stream over the document (one reference), or null when memory runs out. Reading gives the document's
// markup as save writes it, taken when the first read finds none taken; what is written replaces the document
// when the stream is sought, committed, asked for its size or released.
IStream* MakeDocumentStream(DomDocument& document);

}  // namespace tesklayer::xml
