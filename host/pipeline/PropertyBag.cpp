/*
 * Keeps a job's named values as VARIANT copies that the map owns, behind one mutex; VARIANT has no
 * destructor, so each path that drops or replaces a value clears it by hand.
 */
#include "pipeline/PropertyBag.h"
#include "com/CallHook.h"

namespace host
{

PropertyBag::~PropertyBag()
{
    for (auto& [name, value] : m_values)
    {
        VariantClear(&value);
    }
}

HRESULT STDMETHODCALLTYPE PropertyBag::AddProperty(const wchar_t* pszName, const VARIANT* pVar)
{
    if (!pszName || !pVar)
    {
        return E_POINTER;
    }
    VARIANT copy{};
    VariantInit(&copy);
    // The copy is made before the lock is taken, so a failed copy leaves the stored value as it
    // was.
    const HRESULT hr = VariantCopy(&copy, pVar);
    if (FAILED(hr))
    {
        return hr;
    }
    std::lock_guard lock(m_mutex);
    // On either branch the map takes over what copy holds, so copy is not cleared here.
    auto [entry, added] = m_values.try_emplace(pszName, copy);
    if (!added)
    {
        VariantClear(&entry->second);
        entry->second = copy;
    }
    return S_OK;
}

HRESULT STDMETHODCALLTYPE PropertyBag::GetProperty(const wchar_t* pszName, VARIANT* pVar)
{
    if (!pszName || !pVar)
    {
        return E_POINTER;
    }
    // Initialised, not cleared: a value the caller left in pVar is not released, and a failure
    // before the copy leaves VT_EMPTY.
    VariantInit(pVar);
    if (const HRESULT injected = CheckCall("PropertyBag.GetProperty"); FAILED(injected))
    {
        return injected;
    }
    std::lock_guard lock(m_mutex);
    const auto found = m_values.find(pszName);
    if (found == m_values.end())
    {
        return HRESULT_FROM_WIN32(ERROR_NOT_FOUND);
    }
    return VariantCopy(pVar, &found->second);
}

BOOL STDMETHODCALLTYPE PropertyBag::DeleteProperty(const wchar_t* pszName)
{
    if (!pszName)
    {
        return FALSE;
    }
    std::lock_guard lock(m_mutex);
    const auto found = m_values.find(pszName);
    if (found == m_values.end())
    {
        return FALSE;
    }
    VariantClear(&found->second);
    m_values.erase(found);
    return TRUE;
}

}  // namespace host
