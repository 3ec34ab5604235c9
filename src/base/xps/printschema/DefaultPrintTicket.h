#pragma once

#include <msxml6.h>
#include <wrl/client.h>

#include "utility/DriverInfo.h"

namespace base::xps::printschema
{

// The driver's default print ticket, the complement of every merge: the file that the driver INI's [FileInfo] Pt
// names when it exists and loads, else the ticket built into the program. A file that does not load falls back
// silently; a failure of the file system's existence test leaves as an exception.
Microsoft::WRL::ComPtr<IXMLDOMDocument2> LoadDefaultPrintTicket(const utility::DriverInfo& driverInfo);

// The built-in ticket: twelve private and public features with their defaults, always under the prefix "ns0000".
Microsoft::WRL::ComPtr<IXMLDOMDocument2> LoadBuiltInPrintTicket();

}  // namespace base::xps::printschema
