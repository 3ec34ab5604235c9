// Runs a page's markup through a handler of the rewriting base, from bytes in memory to bytes in memory.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "FakePipeline.h"
#include "xps/pagerewrite/FixedPageSaxConvertor.h"
#include "xps/pagerewrite/PageLayoutSaxHandler.h"

namespace rewrite_testing
{

using HandlerFactory = std::function<Microsoft::WRL::ComPtr<ISAXContentHandler>(std::ostream*)>;

// A convertor over two borrowed streams and a handler factory.
class MemoryConvertor final : public base::xps::FixedPageSaxConvertor
{
public:
    MemoryConvertor(IPrintReadStream* pSource, IPrintWriteStream* pTarget, HandlerFactory factory)
        : m_pSource(pSource), m_pTarget(pTarget), m_factory(std::move(factory))
    {
    }

protected:
    Microsoft::WRL::ComPtr<IPrintReadStream> GetReadStream() override { return m_pSource; }
    Microsoft::WRL::ComPtr<IPrintWriteStream> GetWriteStream() override { return m_pTarget; }
    Microsoft::WRL::ComPtr<ISAXContentHandler> CreateHandler(std::ostream* pOutStream) override
    {
        return m_factory(pOutStream);
    }

private:
    IPrintReadStream* m_pSource;
    IPrintWriteStream* m_pTarget;
    HandlerFactory m_factory;
};

struct Layout
{
    float angle = 0;
    float scale = 1;
    bool fit = false;
    base::xps::Margins margins{0, 0, 0, 0};
};

HandlerFactory LayoutHandler(const Layout& layout);

// The rewritten markup; the write stream must have been closed.
std::string Rewrite(const std::string& page, const HandlerFactory& factory);
std::string RewriteLayout(const std::string& page, const Layout& layout = {});

// "<FixedPage xmlns=... Width=.. Height=.. {attributes}>{content}</FixedPage>" with the XPS namespace.
std::string Page(const std::string& attributes, const std::string& content);

extern const char kDeclaration[];

}  // namespace rewrite_testing
