// Reading a set of accessors at once.
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "FakePipeline.h"
#include "TicketFixture.h"
#include "xps/printschema/CollateData.h"
#include "xps/printschema/PrintSchemaParamManager.h"

namespace
{

using namespace base::xps::printschema;

// An accessor that notes each read in a shared journal, and may fail instead.
class JournalAccessor final : public FeatureAccessor<CollateFeature, CollateOption, ScopePattern::JobAndDocument>
{
public:
    JournalAccessor(std::vector<std::string>& journal, std::string name)
        : FeatureAccessor(-1, -1), m_journal(&journal), m_name(std::move(name))
    {
    }

    void Read(IXMLDOMDocument2* pPrintTicket) override
    {
        m_journal->push_back(m_name);
        if (fails)
        {
            throw std::runtime_error(m_name + " failed");
        }
        FeatureAccessor::Read(pPrintTicket);
    }

    bool fails = false;

private:
    std::vector<std::string>* m_journal;
    std::string m_name;
};

// A ticket-parameter object: its accessors are members, read in their order of declaration.
struct TicketParameters
{
    explicit TicketParameters(std::vector<std::string>& journal)
        : first(journal, "first"), second(journal, "second"), third(journal, "third")
    {
    }

    JournalAccessor first;
    JournalAccessor second;
    JournalAccessor third;
};

const wchar_t kCollated[] =
    L"<psf:Feature name=\"psk:JobCollateAllDocuments\"><psf:Option name=\"psk:Collated\"/></psf:Feature>";

TEST(PrintSchemaParamManager, ReadsEachAccessorOnceInDeclarationOrder)
{
    std::vector<std::string> journal;
    TicketParameters parameters(journal);
    PrintSchemaParamManager manager;
    manager.AddParam(&parameters.third);
    manager.AddParam(&parameters.first);
    manager.AddParam(&parameters.second);
    manager.AddParam(&parameters.first);

    auto pTicket = keywords_test::LoadTicket(kCollated);
    manager.ReadAll(pTicket.Get());
    EXPECT_EQ(journal, (std::vector<std::string>{"first", "second", "third"}));
    EXPECT_EQ(parameters.third.GetOptionId(), CollateSchema::Collated);

    PrintSchemaParamManager empty;
    EXPECT_NO_THROW(empty.ReadAll(pTicket.Get()));
}

TEST(PrintSchemaParamManager, StopsAtTheFirstAccessorThatFails)
{
    std::vector<std::string> journal;
    TicketParameters parameters(journal);
    parameters.second.fails = true;
    PrintSchemaParamManager manager;
    for (JournalAccessor* accessor : {&parameters.first, &parameters.second, &parameters.third})
    {
        manager.AddParam(accessor);
    }
    EXPECT_THROW(manager.ReadAll(keywords_test::LoadTicket(kCollated).Get()), std::runtime_error);
    EXPECT_EQ(journal, (std::vector<std::string>{"first", "second"}));
    EXPECT_EQ(parameters.first.GetFeatureId(), CollateSchema::JobCollateAllDocuments);
    testing_support::CapturingLogConsumer log;
    EXPECT_EQ(parameters.third.GetScope(), Scope::None);
}

TEST(PrintSchemaParamManager, RefusesNullAccessorsAndTickets)
{
    testing_support::CapturingLogConsumer log;
    PrintSchemaParamManager manager;
    EXPECT_THROW(manager.AddParam(nullptr), std::invalid_argument);
    EXPECT_THROW(manager.ReadAll(nullptr), std::invalid_argument);
    EXPECT_TRUE(log.Contains("pParam is null."));
    EXPECT_TRUE(log.Contains("pPrintSchema is null."));
}

}  // namespace
