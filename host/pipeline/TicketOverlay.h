// The ticket of --ticket, laid over the job's own as a print dialog would: merged over the sequence's (job-level)
// ticket by the Print Ticket API at job scope. Document and page tickets are left as they are, so they still
// apply on top.
#pragma once

#include <atomic>
#include <memory>
#include <string>

#include <filterpipeline.h>
#include <wrl/client.h>

namespace host
{

class TicketOverlay
{
public:
    // Throws JobError naming the file when it cannot be read or holds more than 64 MiB (kMaxStructureBytes); a
    // cancelled job stops the reading.
    TicketOverlay(const std::string& path, const std::atomic<bool>& cancelled);

    // Gives the sequence its merged ticket, as a new ticket part. Throws JobError naming the file, with the Print
    // Ticket API's reason, when the merge fails (a ticket that does not parse, say).
    void Apply(IFixedDocumentSequence* sequence) const;

private:
    std::string m_path;
    std::string m_ticket;
};

}  // namespace host
