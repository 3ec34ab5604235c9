// Pipeline objects for tests: a property bag, a communicator, a manager control that records what filters ask
// of it, and byte streams in memory.
#pragma once

#include <atomic>
#include <map>
#include <string>
#include <vector>

#include <filterpipeline.h>
#include <wrl/client.h>

#include "logging/ILogConsumer.h"

namespace testing_support
{

// Supplies IUnknown for a single interface. It answers IID_IUnknown and I, and nothing else, so a
// caller that asks for a different interface gets E_NOINTERFACE and a null pointer.
template <class I>
class FakeObject : public I
{
public:
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** ppv) override
    {
        if (!ppv)
        {
            return E_POINTER;
        }
        if (riid == IID_IUnknown || riid == __uuidof(I))
        {
            *ppv = static_cast<I*>(this);
            AddRef();
            return S_OK;
        }
        *ppv = nullptr;
        return E_NOINTERFACE;
    }
    ULONG STDMETHODCALLTYPE AddRef() override { return ++references; }
    // Reaching zero deletes nothing. The count starts at 1 for the test's own hold, so a user that
    // has given back all it took leaves exactly 1.
    ULONG STDMETHODCALLTYPE Release() override { return --references; }

    // Test objects live on the stack; the count is only looked at.
    std::atomic<ULONG> references{1};

protected:
    // Protected because it is not virtual: deleting through a FakeObject pointer does not compile,
    // and the derived classes are final.
    ~FakeObject() = default;
};

// Owns a copy of each value and clears those still held when it is destroyed. A VT_BYREF value is
// copied as a bare pointer, so its target stays the test's to keep alive and to close.
class FakePropertyBag final : public FakeObject<IPrintPipelinePropertyBag>
{
public:
    ~FakePropertyBag();
    HRESULT STDMETHODCALLTYPE AddProperty(const wchar_t* name, const VARIANT* value) override;
    HRESULT STDMETHODCALLTYPE GetProperty(const wchar_t* name, VARIANT* value) override;
    BOOL STDMETHODCALLTYPE DeleteProperty(const wchar_t* name) override;

    // Keys compare as exact wide strings, so names are case sensitive.
    std::map<std::wstring, VARIANT> values;
};

class FakeManagerControl final : public FakeObject<IPrintPipelineManagerControl>
{
public:
    HRESULT STDMETHODCALLTYPE RequestShutdown(HRESULT reason, IImgErrorInfo*) override
    {
        shutdownReasons.push_back(reason);
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE FilterFinished() override
    {
        ++finished;
        return finishedResult;
    }

    std::vector<HRESULT> shutdownReasons;
    int finished = 0;
    // Returned after the call has been counted, so a failing FilterFinished still shows in
    // finished.
    HRESULT finishedResult = S_OK;
};

class MemoryReadStream final : public FakeObject<IPrintReadStream>
{
public:
    explicit MemoryReadStream(std::string data) : bytes(std::move(data)) {}
    HRESULT STDMETHODCALLTYPE Seek(LONGLONG move, DWORD origin, ULONGLONG* position) override;
    HRESULT STDMETHODCALLTYPE ReadBytes(void* buffer, ULONG size, ULONG* read, BOOL* endOfFile) override;

    std::string bytes;
    std::size_t position = 0;
    // The counters let a test show that a request was answered without touching the source.
    int readCalls = 0;
    int seekCalls = 0;
};

class MemoryWriteStream final : public FakeObject<IPrintWriteStream>
{
public:
    HRESULT STDMETHODCALLTYPE WriteBytes(const void* buffer, ULONG size, ULONG* written) override;
    // Only records the call; a later WriteBytes still appends.
    void STDMETHODCALLTYPE Close() override { closed = true; }

    std::string bytes;
    bool closed = false;
    // Fails every write once this many bytes are written.
    std::size_t capacity = static_cast<std::size_t>(-1);
    int writeCalls = 0;
};

// Holds plain pointers without a reference of its own, so the objects set here must outlive its
// use. A pointer left null makes its request fail with E_FAIL.
class FakeCommunicator final : public FakeObject<IInterFilterCommunicator>
{
public:
    HRESULT STDMETHODCALLTYPE RequestReader(void** out) override;
    HRESULT STDMETHODCALLTYPE RequestWriter(void** out) override;

    IUnknown* reader = nullptr;
    IUnknown* writer = nullptr;
};

// Collects the lines that reach the log.
class CapturingLogConsumer final : public base::logging::ILogConsumer
{
public:
    CapturingLogConsumer();
    ~CapturingLogConsumer();
    // Both widths append to the same levels, so an index into levels matches one into lines only
    // while a test logs narrow text alone.
    void Write(int level, const std::string& text) override { lines.push_back(text), levels.push_back(level); }
    void Write(int level, const std::wstring& text) override { wideLines.push_back(text), levels.push_back(level); }
    // Looks through the narrow lines only; text in wideLines is not found.
    bool Contains(const std::string& fragment) const;

    std::vector<std::string> lines;
    std::vector<std::wstring> wideLines;
    std::vector<int> levels;
};

}  // namespace testing_support
