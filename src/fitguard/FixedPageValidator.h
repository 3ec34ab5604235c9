// Makes one page printable as its ticket describes it. On a copy of the filter's accessors it expresses a
// landscape orientation by a landscape media, turns the media for the feed direction of the bin, fits the page
// to the output paper and sends a page outside the printable range to the range's media; where anything
// changed, the page gets a new ticket part, and where the feed direction or the output paper demand it, its
// markup is rewritten in place (turned by 270 degrees and scaled into the paper's imageable area).
#pragma once

#include <filterpipeline.h>
#include <wrl/client.h>

#include "PageValidationState.h"
#include "xps/pagerewrite/FixedPageSaxConvertor.h"
#include "xps/pagerewrite/PageLayoutSaxHandler.h"
#include "xps/printschema/ImageableAreaInfo.h"
#include "xps/printschema/MediaSize.h"

namespace base::xps::printschema
{
class PrintTicketManager;
}

namespace base::xps
{

class FixedPageValidator final : public FixedPageSaxConvertor
{
public:
    // pageArea is the imageable area of the page's media, outputArea that of the output paper. The consumer and
    // page are borrowed for the validator's life; null ones are logged std::invalid_argument.
    FixedPageValidator(printschema::PrintTicketManager& manager, IXpsDocumentConsumer* pConsumer, IFixedPage* pPage,
                       const fitguard::PageValidationState& state, const printschema::ImageableAreaInfo& pageArea,
                       const printschema::ImageableAreaInfo& outputArea);

    void Convert() override;

    // The state as the validation left it: what the page's new ticket says.
    const fitguard::PageValidationState& GetState() const { return m_state; }
    bool IsTurned() const { return m_turned; }

protected:
    Microsoft::WRL::ComPtr<IPrintReadStream> GetReadStream() override;
    Microsoft::WRL::ComPtr<IPrintWriteStream> GetWriteStream() override;
    Microsoft::WRL::ComPtr<ISAXContentHandler> CreateHandler(std::ostream* pOutStream) override;

private:
    void ApplyOrientation();
    void FitToPrintableRange();
    void RewritePageTicket();
    bool IsOutOfRange() const;

    printschema::PrintTicketManager& m_manager;
    IXpsDocumentConsumer* m_pConsumer;
    IFixedPage* m_pPage;
    fitguard::PageValidationState m_state;
    printschema::ImageableAreaInfo m_pageArea;
    printschema::ImageableAreaInfo m_outputArea;
    float m_scale = 1.0F;
    bool m_fit;
    bool m_turned = false;
    Margins m_margins{0, 0, 0, 0};
    // The media of pages out of the printable range.
    printschema::MediaSize m_nominalMedia;
    // The media option before the orientation changed it.
    int m_savedOption = -1;
};

}  // namespace base::xps
