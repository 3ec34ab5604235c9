// The base of every feature accessor: one selected feature keyword (the feature id, a position in the feature
// table of F) and one selected option (the option id, a position in the option table of O), read from and
// written to a print ticket DOM. A derived class gives its tables, its scopes and, where the feature carries
// them, its properties; FeatureAccessor.h gives the first two from a scope pattern.
#pragma once

#include <cstdint>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "exception/Check.h"
#include "xps/printschema/IPrintSchemaOperation.h"
#include "xps/printschema/SchemaBase.h"

struct IXMLDOMDocument2;
struct IXMLDOMElement;

namespace base::xps::printschema
{

class PrintTicketHandler;

// The ticket work that every accessor is made of. It lives outside the template, so that an accessor's header
// needs no DOM header. Handler and DOM failures leave as HresultError (or as the handler's own exceptions).

// Runs the work with a PrintTicketHandler on the ticket's root "PrintTicket", for the length of the call.
void WithTicketHandler(IXMLDOMDocument2* pPrintTicket, const std::function<void(PrintTicketHandler&)>& work);

// The first feature keyword, in table order, that the ticket holds with a selected option, trying the option
// kinds in ascending order; the option comes back without its prefix. False, outputs untouched, when none.
bool FindSelectedOption(PrintTicketHandler& handler, const std::vector<Qname>& features,
                        const std::set<int>& optionKinds, Qname& feature, Qname& option);
bool HasSelectedOption(PrintTicketHandler& handler, const std::vector<Qname>& features,
                       const std::set<int>& optionKinds);

// Removes the Feature elements of each keyword in table order, stopping quietly at the first that fails.
void RemoveFeatures(PrintTicketHandler& handler, const std::vector<Qname>& features);

// Removes every Feature of the feature keyword (and the parameters only it used), builds a new Feature with
// the option, lets writeProperties fill the option element, and appends the Feature as the root's last child.
// When writeProperties throws, the old feature is gone and the new one is not in the ticket.
void ReplaceFeature(PrintTicketHandler& handler, const Qname& feature, const Qname& option,
                    const std::function<void(IXMLDOMElement*)>& writeProperties);

// "PageScaling's ScaleWidth could not be read": the context of a failed read of a feature's value, so that the
// line that reports it names what the ticket lacks.
std::string CouldNotBeRead(const Qname& feature, const wchar_t* value);

// Appends to parent a Property of the property's kind with one Value of the given XML Schema type.
void AddPropertyText(PrintTicketHandler& handler, IXMLDOMElement* pParent, const Qname& property, const wchar_t* type,
                     const wchar_t* text);
// The same with the type "integer".
void AddIntegerPropertyText(PrintTicketHandler& handler, IXMLDOMElement* pParent, const Qname& property,
                            const wchar_t* text);
// The value in decimal ("%d").
void AddIntegerProperty(PrintTicketHandler& handler, IXMLDOMElement* pParent, const Qname& property, int value);
// Appends to parent a ScoredProperty of the keywords namespace, name without prefix, holding the integer value.
void AddIntegerScoredProperty(PrintTicketHandler& handler, IXMLDOMElement* pParent, const wchar_t* name,
                              std::int32_t value);

template <class F, class O>
class PrintTicketFunctionOption : public IPrintSchemaOperation
{
public:
    bool IsSpecified(IXMLDOMDocument2* pPrintTicket) const override
    {
        bool specified = false;
        WithTicketHandler(pPrintTicket,
                          [&](PrintTicketHandler& handler) {
                              specified = HasSelectedOption(handler, GetFeatureSchema().GetQnames(),
                                                            GetOptionSchema().GetNamespaces());
                          });
        return specified;
    }

    void Read(IXMLDOMDocument2* pPrintTicket) override { ReadSelected(pPrintTicket, kKeepUnknownOption); }

    void WriteToScope(IXMLDOMDocument2* pPrintTicket, Scope scope) const override
    {
        // Both keywords are taken first, so that an unsupported scope or an unset id leaves the ticket alone.
        const Qname feature = GetFeatureQnameOfScope(scope);
        const Qname option = GetOptionQname();
        WithTicketHandler(pPrintTicket,
                          [&](PrintTicketHandler& handler)
                          {
                              ReplaceFeature(handler, feature, option,
                                             [&](IXMLDOMElement* pOption)
                                             { WriteProperties(handler, pOption, scope); });
                          });
    }

    void Remove(IXMLDOMDocument2* pPrintTicket) const override
    {
        WithTicketHandler(pPrintTicket, [&](PrintTicketHandler& handler)
                          { RemoveFeatures(handler, GetFeatureSchema().GetQnames()); });
    }

    void Write(IXMLDOMDocument2* pPrintTicket) const override { WriteToScope(pPrintTicket, GetScope()); }

    Qname GetFeatureQname() const override { return GetFeatureSchema().GetQname(GetFeatureId()); }
    Qname GetFeatureQnameOfScope(Scope scope) const override
    {
        return GetFeatureSchema().GetQname(GetFeatureIdOfScope(scope));
    }
    Qname GetOptionQname() const override { return GetOptionSchema().GetQname(GetOptionId()); }

    int GetFeatureId() const override
    {
        if (m_featureId < 0)
        {
            exception::Fail<exception::InvalidFeatureIdError>("feature id has not set yet.");
        }
        return m_featureId;
    }

    int GetOptionId() const override
    {
        if (m_optionId < 0 || m_featureId < 0)
        {
            exception::Fail<exception::InvalidOptionIdError>(
                "option id has not set yet or invalid feature id has set.");
        }
        return m_optionId;
    }

    // Stored as given: a negative id means "not set", and a later getter reports it.
    void SetFeatureId(int featureId) override { m_featureId = featureId; }
    void SetOptionId(int optionId) override { m_optionId = optionId; }

    virtual const SchemaBase<F>& GetFeatureSchema() const = 0;
    virtual const SchemaBase<O>& GetOptionSchema() const = 0;
    // Read calls it after setting both ids, with the feature keyword it found.
    virtual void ReadProperties(PrintTicketHandler& /*handler*/, const Qname& /*feature*/) {}
    // WriteToScope calls it with the new, not yet attached, option element.
    virtual void WriteProperties(PrintTicketHandler& /*handler*/, IXMLDOMElement* /*pOption*/, Scope /*scope*/) const {}

protected:
    static constexpr int kKeepUnknownOption = -1;

    // Read's steps. A selected option that the option table lacks leaves the accessor as it was, or, with an
    // unknownOptionId other than kKeepUnknownOption, reads as that option.
    void ReadSelected(IXMLDOMDocument2* pPrintTicket, int unknownOptionId)
    {
        WithTicketHandler(
            pPrintTicket,
            [&](PrintTicketHandler& handler)
            {
                const SchemaBase<F>& features = GetFeatureSchema();
                const SchemaBase<O>& options = GetOptionSchema();
                Qname feature;
                Qname option;
                if (!FindSelectedOption(handler, features.GetQnames(), options.GetNamespaces(), feature, option))
                {
                    return;
                }
                int optionId = options.IndexOf(option);
                if (optionId < 0)
                {
                    if (unknownOptionId == kKeepUnknownOption)
                    {
                        return;
                    }
                    optionId = unknownOptionId;
                }
                SetFeatureId(features.IndexOf(feature));
                SetOptionId(optionId);
                ReadProperties(handler, feature);
            });
    }

    PrintTicketFunctionOption(int featureId, int optionId) : m_featureId(featureId), m_optionId(optionId) {}
    PrintTicketFunctionOption(const PrintTicketFunctionOption&) = default;
    PrintTicketFunctionOption& operator=(const PrintTicketFunctionOption&) = default;
    ~PrintTicketFunctionOption() = default;

private:
    int m_featureId;
    int m_optionId;
};

}  // namespace base::xps::printschema
