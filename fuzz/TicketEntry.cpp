// Print tickets from outside, as a job brings them: the user's ticket opens the manager, the job's, the
// document's and the page's tickets are merged level by level onto it with the driver's default ticket as the
// complement, and every merged level is then read by each filter's ticket parameters (and the page validation's
// accessors), which go through every feature accessor and the imageable area of the ticket's media.

#include <memory>
#include <stdexcept>
#include <string>

#include <atlbase.h>
#include <objbase.h>
#include <tesklayer/Host.h>
#include <wrl/client.h>

#include "FakePipeline.h"
#include "FuzzEntries.h"
#include "FuzzInput.h"
#include "fitguard/PageValidationState.h"
#include "sheetcompose/PrintTicketParams.h"
#include "teskrender/PrintTicketParams.h"
#include "tilecompose/PrintTicketParams.h"
#include "xps/printschema/DefaultPrintTicket.h"
#include "xps/printschema/ImageableAreaHandler.h"
#include "xps/printschema/PrintTicketManager.h"

namespace fuzz
{
namespace
{

using base::xps::printschema::PrintTicketManager;
using Microsoft::WRL::ComPtr;

// The Print Ticket API's numbers of the levels, from the job down.
constexpr int kLevels[] = {2, 1, 0};

ComPtr<IStream> StreamOver(const std::string& bytes)
{
    ComPtr<IStream> stream;
    FuzzCheck(SUCCEEDED(CreateStreamOnHGlobal(nullptr, TRUE, &stream)), "a stream in memory can be made");
    ULONG written = 0;
    FuzzCheck(
        SUCCEEDED(stream->Write(bytes.data(), static_cast<ULONG>(bytes.size()), &written)) && written == bytes.size(),
        "a stream in memory takes every byte");
    return stream;
}

template <class Params>
void ReadWith(IXMLDOMDocument2* pTicket, PrintTicketManager& manager)
{
    Params params;
    params.Load(pTicket, manager);
}

// The page validation reads its accessors, then the imageable area of the media they give.
void ReadForValidation(IXMLDOMDocument2* pTicket, PrintTicketManager& manager)
{
    fitguard::PageValidationState state;
    state.Read(pTicket);
    base::xps::printschema::ImageableAreaInfo area;
    base::xps::printschema::ImageableAreaHandler(&manager).GetImageableArea(state.mediaSize.GetMediaSize(), area);
}

}  // namespace

Outcome TicketMerge(const std::uint8_t* data, std::size_t size)
{
    FuzzInput input(data, size);
    std::string tickets[4];  // the user's, then a delta for each level; an empty delta merges no ticket
    for (int k = 0; k < 3; ++k)
    {
        tickets[k] = input.TakeBytes(input.TakeWord());
    }
    tickets[3] = input.TakeRest();

    // Loaded for each input, so that no input can change what the next one is merged with.
    const ComPtr<IXMLDOMDocument2> complement = base::xps::printschema::LoadBuiltInPrintTicket();
    FuzzCheck(complement.Get() != nullptr, "the driver's default ticket loads");
    // The printing user, as the pipeline's property bag would carry it.
    const std::unique_ptr<void, void (*)(HANDLE)> token(tesklayer::CreateUserToken(L"fuzz"), tesklayer::CloseUserToken);
    PrintTicketManager manager;
    testing_support::MemoryReadStream userTicket(tickets[0]);
    if (FAILED(manager.Open(&userTicket, ATL::CComBSTR(L"Tesk Printer"), token.get())))
    {
        return Outcome::Refused;
    }
    for (int k = 0; k < 3; ++k)
    {
        ComPtr<IXMLDOMDocument2> delta;
        if (!tickets[k + 1].empty() && FAILED(manager.LoadTicket(StreamOver(tickets[k + 1]).Get(), &delta)))
        {
            return Outcome::Refused;
        }
        if (FAILED(manager.MergeDelta(kLevels[k], delta.Get(), complement.Get())))
        {
            return Outcome::Refused;
        }
    }

    try
    {
        for (const int level : kLevels)
        {
            IXMLDOMDocument2* pTicket = nullptr;
            FuzzCheck(SUCCEEDED(manager.GetTicket(level, &pTicket)) && pTicket != nullptr,
                      "a merged level hands out its ticket");
            ReadWith<teskrender::PrintTicketParams>(pTicket, manager);
            ReadWith<tilecompose::PrintTicketParams>(pTicket, manager);
            ReadWith<sheetcompose::PrintTicketParams>(pTicket, manager);
            ReadForValidation(pTicket, manager);
        }
    }
    catch (const std::exception&)
    {
        // An accessor that cannot use what a ticket says throws, and the filter fails the job with its message.
        return Outcome::Refused;
    }
    manager.Close();
    return Outcome::Accepted;
}

}  // namespace fuzz
