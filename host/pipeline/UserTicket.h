// The pipeline property "PerUserPrintTicket": an object whose IPrintReadStreamFactory gives the user's default
// ticket, as the spooler keeps it per user. Here it is the driver folder's user-ticket.xml.
#pragma once

#include <string>

#include <objbase.h>
#include <wrl/client.h>

namespace host
{

inline constexpr char kUserTicketFile[] = "user-ticket.xml";

// Every GetStream gives a fresh stream at the first byte of the ticket.
Microsoft::WRL::ComPtr<IUnknown> MakeUserTicketFactory(std::string ticket);

}  // namespace host
