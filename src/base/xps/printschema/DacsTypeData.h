// Where the colour stage takes its DACS parameters from (driver feature): "Debug", or "File" with a file name.
#pragma once

#include <string>

#include "xps/printschema/FeatureAccessor.h"

namespace base::xps::printschema
{

struct DacsTypeSchema
{
    enum eFeature
    {
        JobDacsType,
    };

    enum eOption
    {
        Debug,
        File,
    };
};

class DacsTypeFeature final : public SchemaBase<DacsTypeSchema::eFeature>
{
public:
    DacsTypeFeature();
};

class DacsTypeOption final : public SchemaBase<DacsTypeSchema::eOption>
{
public:
    DacsTypeOption();
};

class DacsTypeData final : public FeatureAccessor<DacsTypeFeature, DacsTypeOption, ScopePattern::Job>
{
public:
    DacsTypeData(int featureId, int optionId, const wchar_t* fileName)
        : FeatureAccessor(featureId, optionId), m_fileName(fileName ? fileName : L"")
    {
    }

    // Under "File", the Property "FileName"; in every other case the file name is emptied.
    void ReadProperties(PrintTicketHandler& handler, const Qname& feature) override;
    // Under "File", the Property "FileName" with the file name as a string Value; nothing under "Debug".
    void WriteProperties(PrintTicketHandler& handler, IXMLDOMElement* pOption, Scope scope) const override;

    virtual const std::wstring& GetFileName() const { return m_fileName; }
    virtual void SetFileName(const wchar_t* fileName) { m_fileName = fileName ? fileName : L""; }

private:
    std::wstring m_fileName;
};

}  // namespace base::xps::printschema
