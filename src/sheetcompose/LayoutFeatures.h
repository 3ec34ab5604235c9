// The print-schema features that only the booklet and poster filter reads: booklet and its binding edge, poster
// and its size, crop lines, and the page description language of the printer stream. Each is a feature with one
// keyword at job scope (the poster size at page scope) and a plain list of options.
#pragma once

#include <cstdint>

#include "xps/printschema/FeatureAccessor.h"

namespace base::xps::printschema
{

struct BookletSchema
{
    enum eFeature
    {
        JobBooklet,
    };
    enum eOption
    {
        OFF,
        ON,
    };
};

struct BookletBindDirectionSchema
{
    enum eFeature
    {
        JobBookletBindDirection,
    };
    enum eOption
    {
        LEFTTOP,
        RIGHTBOTTOM,
    };
};

struct PosterSchema
{
    enum eFeature
    {
        JobPoster,
    };
    enum eOption
    {
        OFF,
        ON,
    };
};

struct PosterSizeSchema
{
    enum eFeature
    {
        JobPosterSize,
    };
    enum eOption
    {
        _2X2,
        _3X3,
        _4X4,
    };
};

struct PrintCropLinesSchema
{
    enum eFeature
    {
        JobPrintCropLines,
    };
    enum eOption
    {
        OFF,
        ON,
    };
};

struct OutputPDLTypeSchema
{
    enum eFeature
    {
        JobOutputPDLType,
    };
    enum eOption
    {
        Tesk,
        Pclxl,
    };
};

// The keyword tables. Every keyword but the page description language's lives under the fixed private prefix.
#define TESK_LAYOUT_KEYWORD_TABLE(Table, Schema, Enumeration)  \
    class Table final : public SchemaBase<Schema::Enumeration> \
    {                                                          \
    public:                                                    \
        Table();                                               \
    };
TESK_LAYOUT_KEYWORD_TABLE(BookletFeature, BookletSchema, eFeature)
TESK_LAYOUT_KEYWORD_TABLE(BookletOption, BookletSchema, eOption)
TESK_LAYOUT_KEYWORD_TABLE(BookletBindDirectionFeature, BookletBindDirectionSchema, eFeature)
TESK_LAYOUT_KEYWORD_TABLE(BookletBindDirectionOption, BookletBindDirectionSchema, eOption)
TESK_LAYOUT_KEYWORD_TABLE(PosterFeature, PosterSchema, eFeature)
TESK_LAYOUT_KEYWORD_TABLE(PosterOption, PosterSchema, eOption)
TESK_LAYOUT_KEYWORD_TABLE(PosterSizeFeature, PosterSizeSchema, eFeature)
TESK_LAYOUT_KEYWORD_TABLE(PosterSizeOption, PosterSizeSchema, eOption)
TESK_LAYOUT_KEYWORD_TABLE(PrintCropLinesFeature, PrintCropLinesSchema, eFeature)
TESK_LAYOUT_KEYWORD_TABLE(PrintCropLinesOption, PrintCropLinesSchema, eOption)
TESK_LAYOUT_KEYWORD_TABLE(OutputPDLTypeFeature, OutputPDLTypeSchema, eFeature)
TESK_LAYOUT_KEYWORD_TABLE(OutputPDLTypeOption, OutputPDLTypeSchema, eOption)
#undef TESK_LAYOUT_KEYWORD_TABLE

// A job feature whose refused scope is logged.
template <class FeatureTable, class OptionTable>
class LoggedJobFeature : public FeatureAccessor<FeatureTable, OptionTable, ScopePattern::Job>
{
    using Base = FeatureAccessor<FeatureTable, OptionTable, ScopePattern::Job>;

public:
    using Base::Base;

    int GetFeatureIdOfScope(Scope scope) const override { return FeatureIdOfScopeLogged(Base::kScopePattern, scope); }

protected:
    LoggedJobFeature(const LoggedJobFeature&) = default;
    LoggedJobFeature& operator=(const LoggedJobFeature&) = default;
    ~LoggedJobFeature() = default;
};

class BookletData final : public LoggedJobFeature<BookletFeature, BookletOption>
{
public:
    using LoggedJobFeature::LoggedJobFeature;
};

class BookletBindDirectionData final
    : public FeatureAccessor<BookletBindDirectionFeature, BookletBindDirectionOption, ScopePattern::Job>
{
public:
    using FeatureAccessor::FeatureAccessor;
};

class PosterData final : public LoggedJobFeature<PosterFeature, PosterOption>
{
public:
    using LoggedJobFeature::LoggedJobFeature;
};

class PrintCropLinesData final : public LoggedJobFeature<PrintCropLinesFeature, PrintCropLinesOption>
{
public:
    using LoggedJobFeature::LoggedJobFeature;
};

class OutputPDLTypeData final : public FeatureAccessor<OutputPDLTypeFeature, OutputPDLTypeOption, ScopePattern::Job>
{
public:
    using FeatureAccessor::FeatureAccessor;
};

// The poster size also gives its grid: the number of tiles and their columns and rows.
class PosterSizeData final : public FeatureAccessor<PosterSizeFeature, PosterSizeOption, ScopePattern::Page>
{
public:
    // The grid follows the option; an option outside the table leaves the grid as it was.
    PosterSizeData(int featureId, int optionId);

    void SetOptionId(int optionId) override;
    void ReadProperties(PrintTicketHandler& handler, const Qname& feature) override;

    std::uint16_t GetTileCount() const { return m_tileCount; }
    std::uint16_t GetColumns() const { return m_columns; }
    std::uint16_t GetRows() const { return m_rows; }

private:
    void SetGridOf(int optionId);

    std::uint16_t m_tileCount = 0;
    std::uint16_t m_columns = 0;
    std::uint16_t m_rows = 0;
};

}  // namespace base::xps::printschema
