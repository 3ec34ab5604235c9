// The ticket parts the filter writes: their names, the empty ticket, and the write stream the DOM saves into.
#include <gtest/gtest.h>

#include "FakePipeline.h"
#include "PrintWriteStreamToIStream.h"
#include "TicketParts.h"
#include "exception/Exceptions.h"

namespace
{

using Microsoft::WRL::ComPtr;

// Follows a ticket from its part name, through reading, to the stream that receives its XML.
// ReadPartTicket supplies an empty ticket when the part is missing, and SaveTicketDom writes such
// a document to a memory stream, with room or without. The numbers in part names come from a
// counter that outlives each call, so the naming checks depend on the order of their calls.
TEST(TicketParts, NamesFollowTheOldPartWithAFreshNumber)
{
    const std::wstring first = fitguard::NewTicketPartName(L"/Documents/1/Metadata/Page1_PT.xml");
    const std::wstring prefix = L"/Documents/1/Metadata/pagevalidator_";
    // The rest of the name is parsed next, so a wrong prefix has to end the test here.
    ASSERT_EQ(first.rfind(prefix, 0), 0u) << std::string(first.begin(), first.end());
    // stoi stops at the underscore, so 7_Page1_PT.xml gives 7. The start is read, not assumed,
    // because earlier calls may have advanced the counter.
    const int n = std::stoi(first.substr(prefix.size()));
    EXPECT_EQ(first, prefix + std::to_wstring(n) + L"_Page1_PT.xml");
    // A second page sharing that ticket gets a part of its own; a part without a ticket gets one at the root.
    EXPECT_EQ(fitguard::NewTicketPartName(L"/Documents/1/Metadata/Page1_PT.xml"),
              prefix + std::to_wstring(n + 1) + L"_Page1_PT.xml");
    // With no folder and nothing before the extension, an n of 7 gives pagevalidator_9_.xml.
    EXPECT_EQ(fitguard::NewTicketPartName(L".xml"), L"pagevalidator_" + std::to_wstring(n + 2) + L"_.xml");
}

TEST(TicketParts, TheEmptyTicketIsAPrintTicketWithoutFeatures)
{
    // Any edit that changes the length of the constant, even by a space, fails here.
    EXPECT_EQ(std::wstring(fitguard::kEmptyPrintTicket).size(), 361u);
    const fitguard::PartTicket ticket = fitguard::ReadPartTicket(HRESULT_FROM_WIN32(ERROR_NOT_FOUND), nullptr);
    EXPECT_EQ(ticket.name, L".xml");
    ASSERT_TRUE(ticket.document);
    EXPECT_FALSE(ticket.part);
}

// Taking another failure for a missing ticket would replace real settings with an empty ticket.
TEST(TicketParts, OnlyAMissingTicketIsTakenForNone)
{
    for (const HRESULT failure : {E_FAIL, E_ACCESSDENIED, HRESULT_FROM_WIN32(ERROR_DISK_FULL)})
    {
        EXPECT_THROW(fitguard::ReadPartTicket(failure, nullptr), base::exception::HresultError);
    }
}

TEST(TicketParts, ATicketThatCannotBeWrittenInFullFails)
{
    const fitguard::PartTicket ticket = fitguard::ReadPartTicket(HRESULT_FROM_WIN32(ERROR_NOT_FOUND), nullptr);
    testing_support::MemoryWriteStream full;
    // Far less than the 361 characters of the empty ticket, so the stream fills up partway.
    full.capacity = 100;
    EXPECT_THROW(fitguard::SaveTicketDom(ticket.document.Get(), &full), base::exception::HresultError);
    testing_support::MemoryWriteStream roomy;
    fitguard::SaveTicketDom(ticket.document.Get(), &roomy);
    EXPECT_NE(roomy.bytes.find("PrintTicket"), std::string::npos);
}

TEST(PrintWriteStreamToIStream, CountsWhatItWritesAndNamesItself)
{
    testing_support::MemoryWriteStream target;
    ComPtr<IStream> stream;
    // Attach takes over the reference that the new object starts with; assignment would add a
    // second and leak the stream.
    stream.Attach(new base::io::PrintWriteStreamToIStream(&target));
    ULONG written = 0;
    EXPECT_EQ(stream->Write("abcde", 5, &written), S_OK);
    EXPECT_EQ(stream->Write("", 0, &written), S_OK);
    EXPECT_EQ(stream->Write(nullptr, 1, &written), E_POINTER);
    STATSTG stat{};
    ASSERT_EQ(stream->Stat(&stat, STATFLAG_DEFAULT), S_OK);
    EXPECT_EQ(stat.cbSize.QuadPart, 5u);
    EXPECT_STREQ(stat.pwcsName, L"PrintWriteStream");
    // Stat allocated the name for its caller, and the next call overwrites the pointer, so it is
    // freed first.
    CoTaskMemFree(stat.pwcsName);
    ASSERT_EQ(stream->Stat(&stat, STATFLAG_NONAME), S_OK);
    EXPECT_EQ(stat.pwcsName, nullptr);
    EXPECT_EQ(target.bytes, "abcde");
    ULARGE_INTEGER position{};
    EXPECT_EQ(stream->Seek(LARGE_INTEGER{}, STREAM_SEEK_SET, &position), E_NOTIMPL);
}

}  // namespace
