// A parts filter for the tests of the pipeline, on the part loop that the driver's parts filters share: it passes
// every part on unchanged, in the order received, and writes one line per part to the file that
// TESK_PASSTHROUGH_REPORT names (its kind, name, own ticket, the options of the effective ticket at its level,
// and its resources), so that a test sees what a filter is handed. With TESK_PASSTHROUGH_REWRITE set it also
// rewrites each page in place with its own markup, as the page-rewriting filters do.
#pragma once

#include <fstream>

#include "utility/ModuleLockCount.h"
#include "xps/filterpipeline/XpsDocumentProviderFilterBase.h"

namespace passthrough
{

class PassThroughFilter : public base::xps::filterpipeline::XpsDocumentProviderFilterBase
{
protected:
    void Run() override;

    void OnXpsUnknown(const Microsoft::WRL::ComPtr<IUnknown>& pUnknown) override;
    void OnFixedPage(const Microsoft::WRL::ComPtr<IFixedPage>& pFixedPage) override;
    void OnFixedDocument(const Microsoft::WRL::ComPtr<IFixedDocument>& pFixedDocument) override;
    void OnFixedDocumentSequence(const Microsoft::WRL::ComPtr<IFixedDocumentSequence>& pFixedDocumentSequence) override;
    void OnXpsDocument(const Microsoft::WRL::ComPtr<IXpsDocument>& pXpsDocument) override;

private:
    void Report(const std::string& line);
    // " effective=Feature:Option,..." for the features the tests' tickets set.
    std::string Effective(int level);

    std::ofstream m_report;
    bool m_rewrite = false;
    Microsoft::WRL::ComPtr<IXpsDocumentConsumer> m_pWriter;
    base::utility::ModuleLock m_moduleLock;
};

}  // namespace passthrough
