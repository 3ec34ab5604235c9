// Gives a FixedDocument whose job names an output paper a new document ticket whose media is that paper.
#pragma once

#include <filterpipeline.h>
#include <wrl/client.h>

#include "OutputPaperData.h"
#include "xps/printschema/MediaSizeData.h"

namespace fitguard
{

class FixedDocValidator
{
public:
    // The consumer and document are borrowed; null ones are logged std::invalid_argument.
    FixedDocValidator(base::xps::printschema::MediaSizeData mediaSize,
                      base::xps::printschema::OutputPaperData outputPaper, IXpsDocumentConsumer* pConsumer,
                      IFixedDocument* pDocument);

    // The media becomes the output paper's size, written at document scope into a copy of the document's
    // ticket, which replaces it as a new part.
    void Validate();

private:
    void RewriteTicket();

    base::xps::printschema::MediaSizeData m_mediaSize;
    base::xps::printschema::OutputPaperData m_outputPaper;
    IXpsDocumentConsumer* m_pConsumer;
    IFixedDocument* m_pDocument;
};

}  // namespace fitguard
