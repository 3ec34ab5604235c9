// The keyword tables and the scope patterns that every feature accessor is built from.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "FakePipeline.h"
#include "exception/Exceptions.h"
#include "xps/printschema/BitsPerPixelData.h"
#include "xps/printschema/CollateData.h"
#include "xps/printschema/CompressData.h"
#include "xps/printschema/CopiesData.h"
#include "xps/printschema/DacsTypeData.h"
#include "xps/printschema/DlutContentTypeData.h"
#include "xps/printschema/DuplexData.h"
#include "xps/printschema/FeedOrientationData.h"
#include "xps/printschema/IcmModeData.h"
#include "xps/printschema/InputBinData.h"
#include "xps/printschema/MediaSizeData.h"
#include "xps/printschema/MediaTypeData.h"
#include "xps/printschema/OptionalPjlJobAttributesData.h"
#include "xps/printschema/OrientationData.h"
#include "xps/printschema/OutputColorData.h"
#include "xps/printschema/PaperSizeMismatchSettingData.h"
#include "xps/printschema/ResolutionData.h"
#include "xps/printschema/ScalingData.h"
#include "xps/printschema/TeskTypeData.h"
#include "xps/printschema/TeskVersionData.h"

namespace
{

using namespace base::xps::printschema;
using testing_support::CapturingLogConsumer;

// The enumerators double as positions in the table: Bits1 is 0 and Bits8 is 1. A table built on
// them has to add its names in this order.
enum class BitsKeyword
{
    Bits1,
    Bits8,
};

// The smallest regular table. A table is filled by AddQname in its constructor, and the order of
// the calls fixes the positions, so moving a line changes what every position means.
class BitsTable final : public SchemaBase<BitsKeyword>
{
public:
    BitsTable()
    {
        AddQname(PrivateNamespace, L"Bits1");
        AddQname(PrivateNamespace, L"Bits8");
    }
};

// Mixes two kinds and repeats one name. The private kind is added before the keywords kind, so
// that the sorted order of the kinds differs from the order of adding.
class MixedTable final : public SchemaBase<BitsKeyword>
{
public:
    MixedTable()
    {
        AddQname(PrivateNamespace, L"A");
        AddQname(KeywordsNamespace, L"B");
        // The same kind and name as position 0. It takes position 2, but a search by name cannot
        // reach it.
        AddQname(PrivateNamespace, L"A");
    }
};

// Adds no names, which leaves its set of kinds empty; GetNamespaces treats that as a programming
// error and throws.
class EmptyTable final : public SchemaBase<BitsKeyword>
{
};

// A name is found only if both its kind and its full spelling match; otherwise the answer is -1,
// not an exception. The three forms of IndexOf must agree on the same position.
TEST(SchemaBase, LooksKeywordsUpByExactKindAndName)
{
    const BitsTable table;
    EXPECT_EQ(table.GetQname(1), (Qname{PrivateNamespace, L"Bits8"}));
    EXPECT_EQ(table.GetNamespaces(), (std::set<int>{PrivateNamespace}));
    EXPECT_EQ(table.IndexOf(PrivateNamespace, L"Bits8"), 1);
    EXPECT_EQ(table.IndexOf(PrivateNamespace, std::wstring(L"Bits8")), 1);
    EXPECT_EQ(table.IndexOf(Qname{PrivateNamespace, L"Bits8"}), 1);
    // The right name under the wrong kind is not found.
    EXPECT_EQ(table.IndexOf(KeywordsNamespace, L"Bits8"), -1);
    // The search is case-sensitive.
    EXPECT_EQ(table.IndexOf(PrivateNamespace, L"bits8"), -1);
    // A leading part of a name is no match.
    EXPECT_EQ(table.IndexOf(PrivateNamespace, L"Bits"), -1);
    // A prefix belongs to the markup, not to the name, so callers have to resolve it to a kind and
    // strip it before they search.
    EXPECT_EQ(table.IndexOf(PrivateNamespace, L"ns0000:Bits8"), -1);
}

TEST(SchemaBase, KeepsKindsInAscendingOrderAndFindsTheFirstOfTwins)
{
    const MixedTable table;
    // Keywords come first although the private kind was added first: the kinds are held in a
    // std::set<int>, which sorts them and drops the repeated private kind.
    EXPECT_EQ(std::vector<int>(table.GetNamespaces().begin(), table.GetNamespaces().end()),
              (std::vector<int>{KeywordsNamespace, PrivateNamespace}));
    // The name A stands at 0 and 2, and the lower position is the answer.
    EXPECT_EQ(table.IndexOf(PrivateNamespace, L"A"), 0);
    // Repeated names are kept, not merged. Merging them would move every later position and break
    // the match with the enumerators.
    EXPECT_EQ(table.GetQnames().size(), 3u);
}

// Unlike a name that is merely absent, which gives -1, a bad position or a null name is a caller's
// mistake and throws.
TEST(SchemaBase, RefusesPositionsOutsideTheTableAndNullNames)
{
    // Set up before the first refusal, since the log is compared as a whole at the end.
    CapturingLogConsumer log;
    const BitsTable table;
    // Position 1 is the last valid one in a table of two, so the loop that follows tries the
    // nearest values on both sides of the range.
    EXPECT_NO_THROW(table.GetQname(1));
    for (const int position : {-1, 2})
    {
        try
        {
            table.GetQname(position);
            ADD_FAILURE() << "position " << position;
        }
        catch (const std::invalid_argument& error)
        {
            // The text is searched rather than compared whole, because it begins with the place in
            // the source where the error was raised.
            EXPECT_NE(std::string(error.what()).find(" : The index you specified is out of range.\n"),
                      std::string::npos);
        }
    }
    // The cast picks the overload that takes a C string; a bare nullptr would not say which of the
    // overloads is meant.
    EXPECT_THROW(table.IndexOf(PrivateNamespace, static_cast<const wchar_t*>(nullptr)), std::invalid_argument);
    // The fourth and last refusal, after the two positions and the null name, which accounts for
    // the four log entries expected next.
    EXPECT_THROW(EmptyTable().GetNamespaces(), std::logic_error);
    // Every refusal went through the error idiom: logged at level 2 where it was raised.
    EXPECT_EQ(log.levels, (std::vector<int>{2, 2, 2, 2}));
    EXPECT_TRUE(log.Contains("pName is null."));
    EXPECT_TRUE(log.Contains("namespaces should be initialized in constructor through AddQname()."));
}

// Only page, document and job have a counterpart in the Print Ticket API. Everything else must
// throw, because passing on some default scope would silently read or write the wrong part of a
// ticket.
TEST(Scope, ConvertsToThePrintTicketApiScopes)
{
    EXPECT_EQ(ToEPrintTicketScope(Scope::Page), kPTPageScope);
    EXPECT_EQ(ToEPrintTicketScope(Scope::Document), kPTDocumentScope);
    EXPECT_EQ(ToEPrintTicketScope(Scope::Job), kPTJobScope);
    CapturingLogConsumer log;
    // The value 4 is no named scope here. It gets the same message as None, so the conversion
    // refuses whatever it does not know and not only None.
    for (const Scope scope : {Scope::None, static_cast<Scope>(4)})
    {
        try
        {
            ToEPrintTicketScope(scope);
            ADD_FAILURE();
        }
        catch (const std::logic_error& error)
        {
            EXPECT_NE(std::string(error.what()).find("Scope::None cannot convert to EPrintTicketScope."),
                      std::string::npos);
        }
    }
    // One entry for each of the two refused values; the three conversions above ran before the log
    // was set up.
    EXPECT_EQ(log.levels.size(), 2u);
}

// Keywords whose positions other code relies on: the raster output filter maps media types and input bins by
// id, and two tables list the same names in opposite orders.
struct KeywordRow
{
    // Serves only as the label in a failure message, so several rows may share it.
    const char* table;
    // A function instead of a value, so rows for tables of different types fit into one array and
    // each lookup runs inside the loop that checks it.
    std::function<Qname()> keyword;
    // The kind matters as much as the name: DPI1200, for example, is expected as a private keyword
    // although its feature PageResolution is a public one.
    Qname expected;
};

// The table type is given explicitly and the position comes from an enumerator, which converts to
// int. The type is gone from the result, so all rows have the same function type.
template <class Table>
std::function<Qname()> At(int position)
{
    // The position is captured by value, since the function is called long after At has returned.
    return [position] { return ProcessTable<Table>().GetQname(position); };
}

// Checks chosen positions, mostly an entry late in a table: a name missing or added before it
// would shift it and give a different keyword. Where the last entry is not the one checked, the
// table's size is checked as well.
TEST(KeywordTables, HoldTheKeywordsInEnumeratorOrderWithTheirKinds)
{
    const KeywordRow rows[] = {
        {"collate", At<CollateFeature>(CollateSchema::DocumentCollate), {KeywordsNamespace, L"DocumentCollate"}},
        {"collate", At<CollateOption>(CollateSchema::Uncollated), {KeywordsNamespace, L"Uncollated"}},
        {"copies", At<CopiesFeature>(CopiesSchema::PageCopies), {KeywordsNamespace, L"PageCopies"}},
        {"duplex",
         At<DuplexFeature>(DuplexSchema::JobDuplexAllDocumentsContiguously),
         {KeywordsNamespace, L"JobDuplexAllDocumentsContiguously"}},
        {"duplex", At<DuplexOption>(DuplexSchema::TwoSidedLongEdge), {KeywordsNamespace, L"TwoSidedLongEdge"}},
        {"input bin", At<InputBinOption>(InputBinSchema::AutoSheetFeeder), {KeywordsNamespace, L"AutoSheetFeeder"}},
        {"input bin", At<InputBinOption>(InputBinSchema::Tray5), {KeywordsNamespace, L"Tray5"}},
        {"feed direction",
         At<InputBinFeedDirection>(InputBinSchema::LongEdgeFirst),
         {KeywordsNamespace, L"LongEdgeFirst"}},
        {"media type", At<MediaTypeFeature>(MediaTypeSchema::PageMediaType), {KeywordsNamespace, L"PageMediaType"}},
        {"media type", At<MediaTypeOption>(MediaTypeSchema::Plain), {KeywordsNamespace, L"Plain"}},
        {"media type",
         At<MediaTypeOption>(MediaTypeSchema::HeavyweightGlossReload),
         {KeywordsNamespace, L"HeavyweightGlossReload"}},
        {"media type", At<MediaTypeOption>(MediaTypeSchema::PostcardReload), {KeywordsNamespace, L"PostcardReload"}},
        {"orientation",
         At<OrientationOption>(OrientationSchema::ReverseLandscape),
         {KeywordsNamespace, L"ReverseLandscape"}},
        {"output color", At<OutputColorOption>(OutputColorSchema::Monochrome), {KeywordsNamespace, L"Monochrome"}},
        {"resolution", At<ResolutionFeature>(ResolutionSchema::PageResolution), {KeywordsNamespace, L"PageResolution"}},
        {"resolution", At<ResolutionOption>(ResolutionSchema::DPI1200), {PrivateNamespace, L"DPI1200"}},
        {"scaling",
         At<ScalingOption>(ScalingSchema::FitApplicationImageableSizeToImageableSize),
         {KeywordsNamespace, L"FitApplicationImageableSizeToImageableSize"}},
        {"scaling", At<ScalingOption>(ScalingSchema::None), {KeywordsNamespace, L"None"}},
        {"bits per pixel", At<BitsPerPixelOption>(BitsPerPixelSchema::Bits8), {PrivateNamespace, L"Bits8"}},
        {"compress", At<CompressFeature>(CompressSchema::JobCompress), {PrivateNamespace, L"JobCompress"}},
        {"compress", At<CompressOption>(CompressSchema::Type3), {PrivateNamespace, L"Type3"}},
        {"dacs type", At<DacsTypeOption>(DacsTypeSchema::File), {PrivateNamespace, L"File"}},
        {"dlut", At<DlutContentTypeOption>(DlutContentTypeSchema::DlutIndex), {PrivateNamespace, L"DlutIndex"}},
        {"tesk type", At<TeskTypeOption>(TeskTypeSchema::Type9), {PrivateNamespace, L"Type9"}},
        {"tesk version", At<TeskVersionOption>(TeskVersionSchema::Version2), {PrivateNamespace, L"Version2"}},
        {"icm mode", At<IcmModeOption>(IcmModeSchema::ZqAcct), {PrivateNamespace, L"ZqAcct"}},
        {"paper size mismatch",
         At<PaperSizeMismatchSettingFeature>(PaperSizeMismatchSettingSchema::JobPaperSizeMismatchSetting),
         {PrivateNamespace, L"JobPaperSizeMismatchSetting"}},
        {"pjl attributes",
         At<OptionalPjlJobAttributesOption>(OptionalPjlJobAttributesSchema::ImageParameters),
         {PrivateNamespace, L"ImageParameters"}},
        {"feed orientation",
         At<FeedOrientationFeature>(FeedOrientationSchema::JobFeedOrientation),
         {DefaultPrivateNamespace, L"JobFeedOrientation"}},
        {"feed orientation",
         At<FeedOrientationOption>(FeedOrientationSchema::LongEdgeFirst),
         {DefaultPrivateNamespace, L"LongEdgeFirst"}},
        {"media size", At<MediaSizeFeature>(MediaSizeSchema::PageMediaSize), {KeywordsNamespace, L"PageMediaSize"}},
    };
    for (const KeywordRow& row : rows)
    {
        // The row's label is added because the two keywords alone do not tell which table
        // disagrees.
        EXPECT_EQ(row.keyword(), row.expected) << row.table;
    }
    // Table sizes that the positions above do not show: no keyword for TESK type 8, 23 media types.
    EXPECT_EQ(ProcessTable<TeskTypeOption>().GetQnames().size(), 8u);
    // The size catches a keyword appended at the end, which would leave all the positions checked
    // above as they are.
    EXPECT_EQ(ProcessTable<MediaTypeOption>().GetQnames().size(), 23u);
    EXPECT_EQ(ProcessTable<InputBinOption>().GetQnames().size(), 10u);
}

// The scope pattern of every accessor class: the scope of each feature id, and the feature id of each scope
// (nullopt: refused).
struct PatternRow
{
    // Shown with each failure inside the loop through SCOPED_TRACE.
    const char* name;
    // Held through the common interface, so that one array and one loop can cover every accessor
    // class.
    std::shared_ptr<IPrintSchemaOperation> accessor;
    // The index is the feature id. An id equal to the size or above it is expected to have no
    // scope.
    std::vector<Scope> scopeOfFeatureId;
    // The other direction, from scope to id. It is listed separately because it is not always the
    // reverse: page features answer id 0 for job and document as well.
    std::optional<int> job, document, page;
    // Tells the two forms of refusal apart: true for an exception that is logged and carries its
    // source position, false for one with the bare message and no log entry.
    bool logged;
};

// Passes the arguments on with the types they have at the call, so std::uint16_t{1} reaches the
// constructor as that type and a plain 0 as an int.
template <class T, class... Args>
std::shared_ptr<IPrintSchemaOperation> Make(Args... args)
{
    return std::make_shared<T>(args...);
}

// Goes through both mappings of each accessor. From id to scope, an unknown id quietly gives
// Scope::None; from scope to id, an unknown scope throws. Callers can therefore test the first
// answer but must be ready to catch an exception from the second.
TEST(ScopePatterns, MapFeatureIdsAndScopesOfEveryAccessor)
{
    // Four patterns cover all accessors. The position in each list is the feature id, so in
    // jobDocument id 0 is the job feature and id 1 the document feature.
    const std::vector<Scope> job{Scope::Job};
    const std::vector<Scope> jobDocument{Scope::Job, Scope::Document};
    const std::vector<Scope> all{Scope::Job, Scope::Document, Scope::Page};
    const std::vector<Scope> page{Scope::Page};
    // The columns after the pattern are the ids for job, document and page, then the form of
    // refusal. A 0 and an empty pair of braces differ greatly here: 0 is a valid id, while the
    // braces mean that the scope must be refused.
    const PatternRow rows[] = {
        {"collate", Make<CollateData>(-1, -1), jobDocument, 0, 1, {}, true},
        {"duplex", Make<DuplexData>(-1, -1), jobDocument, 0, 1, {}, true},
        {"copies", Make<CopiesData>(-1, -1, 1), all, 0, 1, 2, false},
        {"input bin", Make<InputBinData>(-1, -1, -1), all, 0, 1, 2, false},
        {"media type", Make<MediaTypeData>(-1, -1), all, 0, 1, 2, false},
        {"orientation", Make<OrientationData>(-1, -1), page, 0, 0, 0, false},
        {"output color", Make<OutputColorData>(-1, -1), page, 0, 0, 0, false},
        {"resolution", Make<ResolutionData>(-1, -1, 0, 0), page, 0, 0, 0, false},
        {"scaling", Make<ScalingData>(-1, -1, 0, 0, 0, 0), page, 0, 0, 0, false},
        {"media size", Make<MediaSizeData>(-1, -1, 0, 0), page, 0, 0, 0, false},
        {"bits per pixel", Make<BitsPerPixelData>(-1, -1), job, 0, {}, {}, false},
        {"compress", Make<CompressData>(-1, -1, 0u, std::uint16_t{1}), job, 0, {}, {}, false},
        {"dacs type", Make<DacsTypeData>(-1, -1, L""), job, 0, {}, {}, false},
        {"dlut",
         Make<DlutContentTypeData>(-1, -1, std::uint16_t{0}, std::uint16_t{0}, std::uint16_t{0}),
         job,
         0,
         {},
         {},
         true},
        {"tesk type", Make<TeskTypeData>(-1, -1), job, 0, {}, {}, false},
        {"tesk version", Make<TeskVersionData>(-1, -1), job, 0, {}, {}, false},
        {"icm mode", Make<IcmModeData>(-1, -1), job, 0, {}, {}, false},
        {"paper size mismatch", Make<PaperSizeMismatchSettingData>(-1, -1), job, 0, {}, {}, false},
        {"pjl attributes", Make<OptionalPjlJobAttributesData>(), job, 0, {}, {}, false},
        // Named as a job keyword, but a page feature only.
        {"feed orientation", Make<FeedOrientationData>(), page, {}, {}, 0, true},
    };
    for (const PatternRow& row : rows)
    {
        SCOPED_TRACE(row.name);
        IPrintSchemaOperation& accessor = *row.accessor;
        {
            // An unset feature id has no scope; finding that out logs the id's refusal and nothing else.
            accessor.SetFeatureId(-1);
            CapturingLogConsumer log;
            // GetScope turns the unset id into None and must not let the exception out.
            EXPECT_EQ(accessor.GetScope(), Scope::None);
        }
        // Runs one step past the pattern on purpose. Collate has ids 0 and 1, so id 2 is tried too
        // and must give None.
        for (std::size_t featureId = 0; featureId <= row.scopeOfFeatureId.size(); ++featureId)
        {
            // The setter takes the id past the end without complaint; it is the reading of the
            // scope that sorts it out.
            accessor.SetFeatureId(static_cast<int>(featureId));
            const Scope expected =
                featureId < row.scopeOfFeatureId.size() ? row.scopeOfFeatureId[featureId] : Scope::None;
            EXPECT_EQ(accessor.GetScope(), expected) << featureId;
        }
        // None and 7 are refused by every accessor, including those that answer 0 for all three
        // real scopes.
        const std::pair<Scope, std::optional<int>> scopes[] = {{Scope::None, {}},
                                                               {Scope::Job, row.job},
                                                               {Scope::Document, row.document},
                                                               {Scope::Page, row.page},
                                                               {static_cast<Scope>(7), {}}};
        for (const auto& [scope, featureId] : scopes)
        {
            if (featureId)
            {
                // At this point the accessor still holds the id past the end of its pattern, so
                // the answer must come from the scope alone and not from the stored id.
                EXPECT_EQ(accessor.GetFeatureIdOfScope(scope), *featureId) << static_cast<int>(scope);
                continue;
            }
            // A new consumer for each refused scope, so the checks below see the entries of this
            // one call.
            CapturingLogConsumer log;
            try
            {
                accessor.GetFeatureIdOfScope(scope);
                ADD_FAILURE() << static_cast<int>(scope);
            }
            catch (const base::exception::NotSupportedException& error)
            {
                const std::string text = error.what();
                if (row.logged)
                {
                    // Searched for instead of compared, because the source position stands in
                    // front of it.
                    EXPECT_NE(text.find(" : this scope is not supported in this feature.\n"), std::string::npos);
                    EXPECT_EQ(log.levels, std::vector<int>{2});
                }
                else
                {
                    // Compared whole: this form has neither a position in front nor a line break
                    // at the end.
                    EXPECT_EQ(text, "this scope is not supported in this feature.");
                    EXPECT_TRUE(log.lines.empty());
                }
            }
        }
    }
}

// The message has to begin with the accessor's own file. An accessor that left the refusal to
// shared code would report that code's file, and the log would no longer tell which feature was
// asked.
TEST(ScopePatterns, LoggedRefusalsNameTheAccessorsOwnSource)
{
    CapturingLogConsumer log;
    // Each call is wrapped in a function so that it runs inside the try block and not while the
    // list is built.
    const std::pair<std::function<void()>, const char*> cases[] = {
        {[] { CollateData(0, 0).GetFeatureIdOfScope(Scope::Page); }, "src/base/xps/printschema/CollateData.cpp("},
        {[] { DuplexData(0, 0).GetFeatureIdOfScope(Scope::Page); }, "src/base/xps/printschema/DuplexData.cpp("},
        {[] { DlutContentTypeData(0, 0, 0, 0, 0).GetFeatureIdOfScope(Scope::Page); },
         "src/base/xps/printschema/DlutContentTypeData.cpp("},
        {[] { FeedOrientationData().GetFeatureIdOfScope(Scope::Job); },
         "src/base/xps/printschema/FeedOrientationData.cpp("},
    };
    for (const auto& [call, source] : cases)
    {
        try
        {
            call();
            ADD_FAILURE() << source;
        }
        catch (const base::exception::NotSupportedException& error)
        {
            // A search backwards from position 0 can only match at the very start, so this tests
            // that the text begins with the path.
            EXPECT_EQ(std::string(error.what()).rfind(source, 0), 0u) << error.what();
        }
    }
}

// Setters store whatever they get; the check comes with the getter. A wrong id therefore shows up
// at the first read, which may be far from the place that set it.
TEST(FeatureIds, UnsetIdsAreReportedAndSettersStoreAnyValue)
{
    CapturingLogConsumer log;
    // Feature id unset, option id 0, which is a valid option on its own.
    CollateData collate(-1, 0);
    EXPECT_THROW(collate.GetFeatureId(), base::exception::InvalidFeatureIdError);
    // The option id is refused while the feature id is unset, even though it is set.
    EXPECT_THROW(collate.GetOptionId(), base::exception::InvalidOptionIdError);
    EXPECT_THROW(collate.GetFeatureQname(), base::exception::InvalidFeatureIdError);
    EXPECT_TRUE(log.Contains("feature id has not set yet."));
    EXPECT_TRUE(log.Contains("option id has not set yet or invalid feature id has set."));

    collate.SetFeatureId(1);
    collate.SetOptionId(1);
    // Both ids are 1 but point into different tables: DocumentCollate among the features,
    // Uncollated among the options.
    EXPECT_EQ(collate.GetFeatureQname(), (Qname{KeywordsNamespace, L"DocumentCollate"}));
    EXPECT_EQ(collate.GetOptionQname(), (Qname{KeywordsNamespace, L"Uncollated"}));
    // Asks by scope, so the answer is the job feature although the stored id names the document
    // feature.
    EXPECT_EQ(collate.GetFeatureQnameOfScope(Scope::Job), (Qname{KeywordsNamespace, L"JobCollateAllDocuments"}));
    // No option has position 5. The id comes back as it was stored, and only the lookup of its
    // keyword throws.
    collate.SetOptionId(5);
    EXPECT_EQ(collate.GetOptionId(), 5);
    EXPECT_THROW(collate.GetOptionQname(), std::invalid_argument);
}

// Collects the accessors that depart from the common rules, so that a change to the shared base
// does not quietly level them out.
TEST(FeatureIds, SpecialAccessorsAnswerTheirOwnWay)
{
    CapturingLogConsumer log;
    FeedOrientationData feed;
    feed.SetOptionId(FeedOrientationSchema::LongEdgeFirst);
    // The option just set was LongEdgeFirst, yet ShortEdgeFirst is the answer: this accessor does
    // not give back what was stored.
    EXPECT_EQ(feed.GetOptionId(), FeedOrientationSchema::ShortEdgeFirst);
    feed.SetFeatureId(-1);
    // Collate refuses its option id while the feature id is unset; this accessor answers all the
    // same.
    EXPECT_NO_THROW(feed.GetOptionId());

    // Copies carries a number in place of an option. Asking for its option table or keyword gives
    // NotImplementedException, while asking for the option id follows the common rule for an unset
    // id.
    CopiesData copies(0, -1, 1);
    EXPECT_THROW(copies.GetOptionSchema(), base::exception::NotImplementedException);
    EXPECT_THROW(copies.GetOptionId(), base::exception::InvalidOptionIdError);
    try
    {
        copies.GetOptionQname();
        ADD_FAILURE();
    }
    catch (const base::exception::NotImplementedException& error)
    {
        EXPECT_STREQ(error.what(), "Copies has no option.");
    }

    OutputColorData color(-1, -1);
    try
    {
        // An unset option is neither colour nor not, so the question throws instead of answering
        // false.
        color.IsColor();
        ADD_FAILURE();
    }
    catch (const std::logic_error& error)
    {
        EXPECT_STREQ(error.what(), "object has not initialized yet.");
    }
    // Grayscale counts as not colour, just like Monochrome.
    const std::pair<int, bool> options[] = {{OutputColorSchema::Color, true},
                                            {OutputColorSchema::Grayscale, false},
                                            {OutputColorSchema::Monochrome, false}};
    for (const auto& [option, isColor] : options)
    {
        OutputColorData page(OutputColorSchema::PageOutputColor, option);
        EXPECT_EQ(page.IsColor(), isColor) << option;
    }

    // Starts with 100 by 200, values that no option has, so the numbers read later must come from
    // SetOptionId.
    ResolutionData resolution(0, -1, 100, 200);
    const std::pair<int, int> resolutions[] = {
        {ResolutionSchema::DPI300, 300}, {ResolutionSchema::DPI1200, 1200}, {ResolutionSchema::DPI600, 600}, {7, 600}};
    // Setting the option replaces both resolutions. An id without an option of its own, such as 7,
    // is kept as the id but brings 600, and DPI600 comes before it only after DPI1200, so each
    // change of value is visible.
    for (const auto& [option, dotsPerInch] : resolutions)
    {
        resolution.SetOptionId(option);
        EXPECT_EQ(resolution.GetOptionId(), option);
        EXPECT_EQ(resolution.GetResolutionX(), dotsPerInch);
        EXPECT_EQ(resolution.GetResolutionY(), dotsPerInch);
    }
}

}  // namespace
