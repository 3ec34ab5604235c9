/*
 * Backs the pipeline interfaces with plain containers that a test fills before a call and inspects
 * after it. The streams move a position or append to a string and count their calls, the bag keeps
 * its own VARIANT copies, and the communicator hands out the pointers the test has set. The log
 * consumer is registered for exactly its own lifetime, so it holds the lines logged while it
 * existed.
 */
#include "FakePipeline.h"

#include <cstring>

#include "logging/Log.h"

namespace testing_support
{

FakePropertyBag::~FakePropertyBag()
{
    for (auto& [name, value] : values)
    {
        VariantClear(&value);
    }
}

HRESULT STDMETHODCALLTYPE FakePropertyBag::AddProperty(const wchar_t* name, const VARIANT* value)
{
    VARIANT copy{};
    // VariantCopy clears its destination first, so the destination must be a valid VARIANT
    // beforehand.
    VariantInit(&copy);
    VariantCopy(&copy, value);
    // For a new name operator[] creates a zeroed, empty VARIANT and the clear does nothing; for a
    // repeated name it frees the old value.
    VariantClear(&values[name]);
    values[name] = copy;
    return S_OK;
}

HRESULT STDMETHODCALLTYPE FakePropertyBag::GetProperty(const wchar_t* name, VARIANT* value)
{
    // Done before the lookup, so that a missing name leaves the caller an empty VARIANT beside the
    // error.
    VariantInit(value);
    const auto found = values.find(name);
    return found == values.end() ? HRESULT_FROM_WIN32(ERROR_NOT_FOUND) : VariantCopy(value, &found->second);
}

BOOL STDMETHODCALLTYPE FakePropertyBag::DeleteProperty(const wchar_t* name)
{
    return values.erase(name) ? TRUE : FALSE;
}

HRESULT STDMETHODCALLTYPE MemoryReadStream::Seek(LONGLONG move, DWORD origin, ULONGLONG* newPosition)
{
    ++seekCalls;
    const LONGLONG base = origin == STREAM_SEEK_SET   ? 0
                          : origin == STREAM_SEEK_CUR ? static_cast<LONGLONG>(position)
                                                      : static_cast<LONGLONG>(bytes.size());
    position = static_cast<std::size_t>(base + move);
    if (newPosition)
    {
        *newPosition = position;
    }
    return S_OK;
}

HRESULT STDMETHODCALLTYPE MemoryReadStream::ReadBytes(void* buffer, ULONG size, ULONG* read, BOOL* endOfFile)
{
    ++readCalls;
    // A short read still succeeds: 8 bytes asked of "abc" give 3, with endOfFile set in that same
    // call.
    const std::size_t count = std::min<std::size_t>(size, bytes.size() - position);
    std::memcpy(buffer, bytes.data() + position, count);
    position += count;
    *read = static_cast<ULONG>(count);
    *endOfFile = position == bytes.size();
    return S_OK;
}

HRESULT STDMETHODCALLTYPE MemoryWriteStream::WriteBytes(const void* buffer, ULONG size, ULONG* written)
{
    ++writeCalls;
    // A block that does not fit is refused whole; no part of it is appended.
    if (bytes.size() + size > capacity)
    {
        *written = 0;
        return HRESULT_FROM_WIN32(ERROR_DISK_FULL);
    }
    bytes.append(static_cast<const char*>(buffer), size);
    *written = size;
    return S_OK;
}

HRESULT STDMETHODCALLTYPE FakeCommunicator::RequestReader(void** out)
{
    *out = reader;
    // The pointer goes out without a QueryInterface, so a test can offer an object of the wrong
    // kind. The caller owns the added reference.
    if (reader)
    {
        reader->AddRef();
    }
    return reader ? S_OK : E_FAIL;
}

HRESULT STDMETHODCALLTYPE FakeCommunicator::RequestWriter(void** out)
{
    *out = writer;
    if (writer)
    {
        writer->AddRef();
    }
    return writer ? S_OK : E_FAIL;
}

CapturingLogConsumer::CapturingLogConsumer()
{
    base::logging::RegisterLogConsumer(this);
}

CapturingLogConsumer::~CapturingLogConsumer()
{
    base::logging::UnregisterLogConsumer(this);
}

bool CapturingLogConsumer::Contains(const std::string& fragment) const
{
    for (const std::string& line : lines)
    {
        if (line.find(fragment) != std::string::npos)
        {
            return true;
        }
    }
    return false;
}

}  // namespace testing_support
