// The host's own stages where a filter that reads parts meets one that reads bytes, or the reverse: unpacking a
// package into parts and packing parts into a package, keeping part names, so that any chain of filters works.
// Each runs on a thread of its own, like a filter.
#pragma once

#include <memory>
#include <string>

#include <filterpipeline.h>
#include <wrl/client.h>

#include "pipeline/JobFolder.h"
#include "pipeline/PartChannel.h"
#include "pipeline/TicketOverlay.h"
#include "xps/PartStore.h"

namespace host
{

// Where a package comes from: a file read in place, or bytes that are first spooled into the job's folder (the
// package's directory is at its end).
struct PackageSource
{
    std::string who;  // names the package in the job's error line
    std::string path;
    Microsoft::WRL::ComPtr<IPrintReadStream> stream;  // when there is no path
};

// Sends the package's parts into the channel in document order, then closes it. With an overlay, the sequence's
// ticket is laid over first. Throws JobError naming the package and the cause.
void Unpack(const PackageSource& source, JobFolder& folder, const std::shared_ptr<xps::PartStore>& store,
            PartChannel& out, const TicketOverlay* overlay);

// Takes parts until the channel's end, writes them as a package in the job's folder, copies it to the stream and
// closes the stream. Throws JobError naming who sent the parts and the cause.
void Pack(PartChannel& in, JobFolder& folder, IPrintWriteStream& out, const std::string& who);

}  // namespace host
