/*
 * Gives out the user's ticket as read streams: the factory takes the text over once, holds it as
 * shared content, and makes a new stream over it for each successful GetStream.
 */
#include "pipeline/UserTicket.h"

#include <filterpipeline.h>

#include "com/CallHook.h"
#include "com/ComObject.h"
#include "xps/PartContent.h"
#include "xps/PartStreams.h"

namespace host
{
namespace
{

class UserTicketFactory final : public ComObject<IPrintReadStreamFactory>
{
public:
    explicit UserTicketFactory(std::string ticket) : m_ticket(xps::MakeMemoryContent(std::move(ticket))) {}

    HRESULT STDMETHODCALLTYPE GetStream(IPrintReadStream** ppStream) override
    {
        if (!ppStream)
        {
            return E_POINTER;
        }
        *ppStream = nullptr;
        // The output is already null here, so an injected failure leaves the caller no stream to
        // release.
        if (const HRESULT injected = CheckCall("UserTicket.GetStream"); FAILED(injected))
        {
            return injected;
        }
        *ppStream = xps::MakeReadStream(m_ticket).Detach();
        return S_OK;
    }

private:
    std::shared_ptr<const xps::PartContent> m_ticket;
};

}  // namespace

Microsoft::WRL::ComPtr<IUnknown> MakeUserTicketFactory(std::string ticket)
{
    return MakeObject<UserTicketFactory>(std::move(ticket));
}

}  // namespace host
