#include <gtest/gtest.h>

#include <new>

#include "FailingAllocations.h"
#include "FakePipeline.h"
#include "utility/ModuleLockCount.h"
#include "xps/filterpipeline/DllEntryBase.h"
#include "xps/filterpipeline/XpsFilterBase.h"
#include "xps/filterpipeline/XpsFilterFactoryBase.h"

namespace
{

using base::utility::ModuleLockCount;
using Microsoft::WRL::ComPtr;

bool g_throwOnConstruction = false;

class ProbeFilter : public base::xps::filterpipeline::XpsFilterBase
{
public:
    ProbeFilter()
    {
        if (g_throwOnConstruction)
        {
            throw std::bad_alloc();
        }
    }

protected:
    void Run() override {}
    void Finish() override {}
    void Cleanup() override {}

private:
    base::utility::ModuleLock m_lock;
};

class ProbeFactory : public base::xps::filterpipeline::XpsFilterFactoryBase<ProbeFilter>
{
};

constexpr CLSID kProbeClsid = {0x11111111, 0x2222, 0x3333, {1, 2, 3, 4, 5, 6, 7, 8}};
constexpr CLSID kOtherClsid = {0x11111111, 0x2222, 0x3333, {1, 2, 3, 4, 5, 6, 7, 9}};

HRESULT GetClassObject(REFCLSID clsid, REFIID iid, void** out)
{
    return base::xps::filterpipeline::GetClassObject<ProbeFactory>(kProbeClsid, clsid, iid, out);
}

TEST(DllGetClassObject, AnswersOnlyItsOwnClassAndInterfaces)
{
    testing_support::CapturingLogConsumer log;
    EXPECT_EQ(GetClassObject(kProbeClsid, __uuidof(IClassFactory), nullptr), E_POINTER);
    void* out = reinterpret_cast<void*>(1);
    EXPECT_EQ(GetClassObject(kOtherClsid, __uuidof(IClassFactory), &out), CLASS_E_CLASSNOTAVAILABLE);
    EXPECT_EQ(out, nullptr);
    const LONG before = ModuleLockCount;
    EXPECT_EQ(GetClassObject(kProbeClsid, __uuidof(IStream), &out), E_NOINTERFACE);
    EXPECT_EQ(out, nullptr);
    EXPECT_EQ(ModuleLockCount, before);
    EXPECT_TRUE(log.Contains("QueryInterface cant provide the interface riid specified."));
    EXPECT_TRUE(log.Contains("QueryInterface failed."));
}

TEST(DllGetClassObject, FactoriesAndLocksKeepTheLibraryLoaded)
{
    ASSERT_EQ(base::xps::filterpipeline::CanUnloadNow(), S_OK);
    ComPtr<IClassFactory> factory;
    ASSERT_EQ(GetClassObject(kProbeClsid, __uuidof(IClassFactory), reinterpret_cast<void**>(&factory)), S_OK);
    EXPECT_EQ(base::xps::filterpipeline::CanUnloadNow(), S_FALSE);

    const LONG withFactory = ModuleLockCount;
    factory->LockServer(TRUE);
    factory->LockServer(TRUE);
    factory->LockServer(FALSE);
    EXPECT_EQ(ModuleLockCount, withFactory + 1);
    factory->LockServer(FALSE);
    EXPECT_EQ(ModuleLockCount, withFactory);
    // An unlock without a lock changes nothing, so that the next lock holds the library as any lock does.
    factory->LockServer(FALSE);
    EXPECT_EQ(ModuleLockCount, withFactory);
    factory->LockServer(TRUE);
    EXPECT_EQ(ModuleLockCount, withFactory + 1);
    factory->LockServer(FALSE);
    EXPECT_EQ(ModuleLockCount, withFactory);

    ComPtr<IPrintPipelineFilter> filter;
    ASSERT_EQ(factory->CreateInstance(nullptr, __uuidof(IPrintPipelineFilter), reinterpret_cast<void**>(&filter)),
              S_OK);
    factory.Reset();
    EXPECT_EQ(base::xps::filterpipeline::CanUnloadNow(), S_FALSE);
    filter.Reset();
    EXPECT_EQ(base::xps::filterpipeline::CanUnloadNow(), S_OK);
}

TEST(CreateInstance, RefusesAggregationAndMapsConstructorFailures)
{
    ComPtr<IClassFactory> factory;
    ASSERT_EQ(GetClassObject(kProbeClsid, __uuidof(IClassFactory), reinterpret_cast<void**>(&factory)), S_OK);
    testing_support::MemoryWriteStream outer;
    void* out = reinterpret_cast<void*>(1);
    EXPECT_EQ(factory->CreateInstance(&outer, __uuidof(IPrintPipelineFilter), &out), CLASS_E_NOAGGREGATION);
    EXPECT_EQ(factory->CreateInstance(nullptr, __uuidof(IPrintPipelineFilter), nullptr), E_POINTER);
    g_throwOnConstruction = true;
    EXPECT_EQ(factory->CreateInstance(nullptr, __uuidof(IPrintPipelineFilter), &out), E_OUTOFMEMORY);
    g_throwOnConstruction = false;
    EXPECT_EQ(out, nullptr);
    const LONG before = ModuleLockCount;
    EXPECT_EQ(factory->CreateInstance(nullptr, __uuidof(IStream), &out), E_NOINTERFACE);
    EXPECT_EQ(ModuleLockCount, before);
}

TEST(ComEntry, NoExceptionLeavesWhenMemoryRunsOut)
{
    // With a consumer registered every log call formats its line, which needs memory that is not there.
    testing_support::CapturingLogConsumer log;
    ComPtr<IClassFactory> factory;
    ASSERT_EQ(GetClassObject(kProbeClsid, __uuidof(IClassFactory), reinterpret_cast<void**>(&factory)), S_OK);
    testing_support::MemoryWriteStream outer;
    const LONG before = ModuleLockCount;
    void* refused = reinterpret_cast<void*>(1);
    void* made = reinterpret_cast<void*>(1);
    void* aggregate = nullptr;
    void* filter = reinterpret_cast<void*>(1);
    HRESULT results[4] = {};
    {
        testing_support::FailingAllocations noMemory;
        results[0] = factory->QueryInterface(__uuidof(IStream), &refused);
        results[1] = GetClassObject(kProbeClsid, __uuidof(IClassFactory), &made);
        results[2] = factory->CreateInstance(&outer, __uuidof(IPrintPipelineFilter), &aggregate);
        results[3] = factory->CreateInstance(nullptr, __uuidof(IPrintPipelineFilter), &filter);
    }
    EXPECT_EQ(results[0], E_NOINTERFACE);
    EXPECT_EQ(results[1], E_OUTOFMEMORY);
    EXPECT_EQ(results[2], CLASS_E_NOAGGREGATION);
    EXPECT_EQ(results[3], E_OUTOFMEMORY);
    EXPECT_EQ(refused, nullptr);
    EXPECT_EQ(made, nullptr);
    EXPECT_EQ(filter, nullptr);
    EXPECT_EQ(ModuleLockCount, before);
}

}  // namespace
