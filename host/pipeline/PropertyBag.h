#pragma once

#include <map>
#include <mutex>
#include <string>

#include <filterpipeline.h>

#include "com/ComObject.h"

namespace host
{

// The pipeline's property bag, shared by every filter of a job. Values are copied in and out.
class PropertyBag final : public ComObject<IPrintPipelinePropertyBag>
{
public:
    HRESULT STDMETHODCALLTYPE AddProperty(const wchar_t* pszName, const VARIANT* pVar) override;
    HRESULT STDMETHODCALLTYPE GetProperty(const wchar_t* pszName, VARIANT* pVar) override;
    BOOL STDMETHODCALLTYPE DeleteProperty(const wchar_t* pszName) override;

private:
    ~PropertyBag() override;

    std::mutex m_mutex;
    std::map<std::wstring, VARIANT> m_values;
};

}  // namespace host
