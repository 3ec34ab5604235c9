/*
 * Builds handler factories and small pages for the tests and drives one complete conversion
 * between memory streams. Rewrite() also checks that the target was closed and the source rewound.
 */
#include "RewriteFixture.h"

#include <gtest/gtest.h>

namespace rewrite_testing
{

const char kDeclaration[] = "<?xml version=\"1.0\" encoding=\"utf-8\"?>";

HandlerFactory LayoutHandler(const Layout& layout)
{
    // Captured by value because the factory outlives the call: with LayoutHandler({}) the Layout
    // is a temporary that is gone before the convertor asks for its handler.
    return [layout](std::ostream* pStream)
    {
        Microsoft::WRL::ComPtr<ISAXContentHandler> pHandler;
        pHandler.Attach(
            new base::xps::PageLayoutSaxHandler(pStream, layout.angle, layout.scale, layout.fit, layout.margins));
        return pHandler;
    };
}

std::string Rewrite(const std::string& page, const HandlerFactory& factory)
{
    testing_support::MemoryReadStream source(page);
    testing_support::MemoryWriteStream target;
    MemoryConvertor(&source, &target, factory).Convert();
    EXPECT_TRUE(target.closed);
    EXPECT_EQ(source.position, 0u) << "the source is rewound";
    return target.bytes;
}

std::string RewriteLayout(const std::string& page, const Layout& layout)
{
    return Rewrite(page, LayoutHandler(layout));
}

std::string Page(const std::string& attributes, const std::string& content)
{
    return "<FixedPage xmlns=\"http://schemas.microsoft.com/xps/2005/06\" " + attributes + ">" + content +
           "</FixedPage>";
}

}  // namespace rewrite_testing
