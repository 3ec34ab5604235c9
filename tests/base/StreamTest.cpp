/*
 * Tests the adapters that put a pipeline stream behind IStream, ISequentialStream or a C++ output
 * stream, then the streams that chain several sources or grow in memory. The adapters run over the
 * in-memory pipeline streams, whose call counters, position and reference count show what an
 * adapter does to its source besides moving data. A read adapter holds one reference to its source
 * and gives it back when its own last reference goes.
 */
#include <gtest/gtest.h>

#include <sstream>

#include "FakePipeline.h"
#include "io/OutPrintStreamBase.h"
#include "io/PrintReadStreamToIStream.h"
#include "io/PrintReadStreamToSeqStream.h"
#include "io/SequenceStream.h"

namespace
{

using Microsoft::WRL::ComPtr;
using testing_support::MemoryReadStream;
using testing_support::MemoryWriteStream;

TEST(PrintReadStreamToIStream, ReadsAndReportsTheSource)
{
    MemoryReadStream source(std::string(1000, 'x'));
    ComPtr<IStream> stream;
    stream.Attach(new base::io::PrintReadStreamToIStream(&source));
    EXPECT_EQ(source.references, 2u);

    char buffer[600];
    // An arbitrary mark: neither the refused read nor the one of zero bytes may write to the
    // count.
    ULONG read = 77;
    EXPECT_EQ(stream->Read(nullptr, 10, &read), E_POINTER);
    EXPECT_EQ(stream->Read(buffer, 0, &read), S_OK);
    EXPECT_EQ(read, 77u);
    EXPECT_EQ(source.readCalls, 0);
    EXPECT_EQ(stream->Read(buffer, 600, &read), S_OK);
    EXPECT_EQ(read, 600u);

    STATSTG stat{};
    ASSERT_EQ(stream->Stat(&stat, STATFLAG_DEFAULT), S_OK);
    EXPECT_EQ(stat.cbSize.QuadPart, 1000u);
    EXPECT_STREQ(stat.pwcsName, L"PrintReadStream");
    // Stat allocates the name with the COM task allocator and the caller frees it; STATFLAG_NONAME
    // asks for no name, so the second call leaves nothing to free.
    CoTaskMemFree(stat.pwcsName);
    ASSERT_EQ(stream->Stat(&stat, STATFLAG_NONAME), S_OK);
    EXPECT_EQ(stat.pwcsName, nullptr);
    // Measured once, and the position is where it was.
    EXPECT_EQ(source.seekCalls, 3);
    EXPECT_EQ(source.position, 600u);

    ComPtr<ISequentialStream> sequential;
    // IStream derives from ISequentialStream, but this adapter does not answer for the base; code
    // that needs it uses the adapter tested next.
    EXPECT_EQ(stream.As(&sequential), E_NOINTERFACE);
    EXPECT_EQ(stream->Write(buffer, 1, &read), E_NOTIMPL);
    stream.Reset();
    EXPECT_EQ(source.references, 1u);
    EXPECT_THROW(base::io::PrintReadStreamToIStream(nullptr), base::exception::HresultError);
}

TEST(PrintReadStreamToSeqStream, ForwardsReadsAndAnswersSequentialStream)
{
    MemoryReadStream source("abc");
    ComPtr<ISequentialStream> stream;
    stream.Attach(new pfp::PrintReadStreamToSeqStream(&source));
    ComPtr<ISequentialStream> again;
    EXPECT_EQ(stream.As(&again), S_OK);
    char buffer[8];
    ULONG read = 0;
    EXPECT_EQ(stream->Read(buffer, 8, &read), S_OK);
    EXPECT_EQ(std::string(buffer, read), "abc");
    // Both pointers hold the same adapter, so both must let go before the source gets its
    // reference back.
    again.Reset();
    stream.Reset();
    EXPECT_EQ(source.references, 1u);
}

TEST(OutPrintStream, WritesBlocksStraightThroughAndFailsLoudly)
{
    MemoryWriteStream sink;
    base::xps::io::OutPrintStreamBase<char> out(&sink);
    EXPECT_EQ(out.tellp(), 0);
    // Taken after construction and tellp, so that the difference is due to the block write alone.
    const int callsBefore = sink.writeCalls;
    out.write("0123456789", 10);
    EXPECT_EQ(sink.writeCalls, callsBefore + 1);
    EXPECT_EQ(out.tellp(), 10);
    // This stream cannot seek: the call sets failbit, and output is ignored until clear() is
    // called.
    out.seekp(0);
    EXPECT_TRUE(out.fail());
    out.clear();
    // Reaches the sink without a flush, as the comparison below shows.
    out.put('z');
    EXPECT_EQ(sink.bytes, "0123456789z");

    // The sink is now exactly full with 11 bytes of 11, so the refused write has to surface as
    // badbit.
    sink.capacity = sink.bytes.size();
    out.write("more", 4);
    EXPECT_TRUE(out.bad());
}

TEST(SequenceStream, ReadsItsSourcesAsOne)
{
    std::istringstream a(std::string(10, 'a'));
    std::istringstream b("");
    std::istringstream c(std::string(65536, 'c'));
    std::istringstream d("");
    std::istringstream e("eee");
    // The empty b and d stand between filled sources to show that an empty one is passed over and
    // not taken for the end.
    std::istream* sources[] = {&a, &b, &c, &d, &e};
    base::io::InSequenceStreamBase<char> sequence(sources);
    std::string all((std::istreambuf_iterator<char>(sequence)), std::istreambuf_iterator<char>());
    EXPECT_EQ(all, std::string(10, 'a') + std::string(65536, 'c') + "eee");
    EXPECT_EQ(sequence.tellg(), std::streampos(-1));

    std::istream* broken[] = {&a, nullptr};
    EXPECT_THROW(base::io::InSequenceStreamBase<char>(broken, 2), std::invalid_argument);
}

TEST(BinStream, GrowsByDoublingAndReadsBackWhatWasWritten)
{
    base::io::IOBinStreamBase<char> stream;
    const std::string bytes(300, 'q');
    // 300 bytes do not fit the first 256, so the storage doubles to 512 while Size counts only
    // what was written.
    stream.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    EXPECT_EQ(stream.Size(), 300u);
    stream.seekp(0, std::ios_base::end);
    EXPECT_EQ(stream.tellp(), 512);  // the end of the storage, not of what was written
    stream.seekp(0, std::ios_base::beg);
    stream.write("ABCD", 4);
    // Overwriting the first four bytes must not cut the size down to 4.
    EXPECT_EQ(stream.Size(), 300u);
    // What was written can be read from the start, up to the last byte appended.
    std::string back((std::istreambuf_iterator<char>(stream)), std::istreambuf_iterator<char>());
    EXPECT_EQ(back, "ABCD" + std::string(296, 'q'));

    base::io::IOBinStreamBase<char> fresh;
    fresh.seekp(0, std::ios_base::end);
    EXPECT_EQ(fresh.tellp(), 256);
}

}  // namespace
