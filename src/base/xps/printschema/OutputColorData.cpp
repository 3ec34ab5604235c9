#include "xps/printschema/OutputColorData.h"

#include <stdexcept>

namespace base::xps::printschema
{

OutputColorFeature::OutputColorFeature()
{
    AddQname(KeywordsNamespace, L"PageOutputColor");
}

OutputColorOption::OutputColorOption()
{
    AddQname(KeywordsNamespace, L"Color");
    AddQname(KeywordsNamespace, L"Grayscale");
    AddQname(KeywordsNamespace, L"Monochrome");
}

bool OutputColorData::IsColor() const
{
    if (GetScope() == Scope::None)
    {
        throw std::logic_error("object has not initialized yet.");
    }
    return GetOptionId() == OutputColorSchema::Color;
}

}  // namespace base::xps::printschema
