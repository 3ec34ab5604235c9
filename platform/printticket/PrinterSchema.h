// What a printer's driver tells the Print Ticket API about its tickets: which namespaces it knows, under which
// prefix its own is written, and the copies it takes.
#pragma once

#include <string>

namespace tesklayer::printticket
{

// The copies a printer takes, at every scope: the capabilities state them, and validation brings a ticket's
// count into the range, so that no ticket can ask for a job that never ends.
inline constexpr long long kMinCopies = 1;
inline constexpr long long kMaxCopies = 999;
inline constexpr const char* kCopiesParameters[] = {"JobCopiesAllDocuments", "DocumentCopiesAllPages", "PageCopies"};

struct PrinterSchema
{
    // A printer the spooler does not know tells nothing: its tickets keep every namespace.
    bool known = false;
    // The prefix of the driver's INI ([Config] Ns: "ns0000" when the key is absent, empty without an INI), and
    // the namespace that the driver's own tickets bind to it; empty when none does, and the printer then knows the
    // Print Schema's namespaces alone.
    std::string prefix;
    std::string namespaceUri;
};

// Read from the driver's dependent files: the INI among them (extension .INI, in any letter case) and its print
// tickets (the .XML files whose root is a ticket), in the order the driver lists them.
PrinterSchema SchemaOfPrinter(const std::wstring& printerName);

}  // namespace tesklayer::printticket
