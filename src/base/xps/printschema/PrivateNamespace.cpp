#include <mutex>

#include "utility/HeapStringBuffer.h"
#include "xps/printschema/PrintSchemaHandler.h"

namespace base::xps::printschema
{
namespace
{

constexpr wchar_t kFixedPrefix[] = L"ns0000";

struct PrefixStore
{
    std::mutex mutex;
    ATL::CComBSTR privatePrefix;
    ATL::CComBSTR fixedPrefix;
};

PrefixStore& Store()
{
    static PrefixStore store;
    return store;
}

void JoinPrefix(utility::HeapStringBuffer<wchar_t>& buffer)
{
    buffer.Append(L":");
}

// An OLE string that cannot be allocated leaves the stored string null.
void StoreJoined(ATL::CComBSTR& target, const wchar_t* prefix)
{
    utility::HeapStringBuffer<wchar_t> buffer;
    buffer.Assign(prefix);
    JoinPrefix(buffer);
    BSTR joined = buffer.Get() ? SysAllocString(buffer.Get()) : nullptr;
    std::lock_guard lock(Store().mutex);
    target.Attach(joined);
}

ATL::CComBSTR Copy(const ATL::CComBSTR& source)
{
    std::lock_guard lock(Store().mutex);
    ATL::CComBSTR copy;
    copy.Attach(source.m_str ? SysAllocStringLen(source.m_str, source.Length()) : nullptr);
    return copy;
}

}  // namespace

void PrintSchemaHandler::SetPrivateNamespace(const wchar_t* prefix)
{
    StoreJoined(Store().privatePrefix, prefix);
}

void PrintSchemaHandler::SetDefaultPrivatePrefix()
{
    StoreJoined(Store().fixedPrefix, kFixedPrefix);
}

ATL::CComBSTR PrintSchemaHandler::GetPrivatePrefix()
{
    return Copy(Store().privatePrefix);
}

ATL::CComBSTR PrintSchemaHandler::GetDefaultPrivatePrefix()
{
    return Copy(Store().fixedPrefix);
}

}  // namespace base::xps::printschema
