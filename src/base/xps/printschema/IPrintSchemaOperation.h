// What every feature accessor offers without naming its keyword enumerations: test, read, write and remove its
// feature in a ticket DOM, its ids and keywords, and its scope. The parameter manager reads accessors through it.
#pragma once

#include "xps/printschema/Qname.h"
#include "xps/printschema/Scope.h"

struct IXMLDOMDocument2;

namespace base::xps::printschema
{

class IPrintSchemaOperation
{
public:
    // True when one of the feature's keywords is in the ticket with a selected option, known to the option
    // table or not.
    virtual bool IsSpecified(IXMLDOMDocument2* pPrintTicket) const = 0;
    // Takes the ids (and the class's properties) from the first of the feature's keywords that the ticket holds
    // with a known option; a ticket without one leaves the accessor as it was.
    virtual void Read(IXMLDOMDocument2* pPrintTicket) = 0;
    // Replaces the feature keyword of that scope in the ticket by one Feature, the last child of the root.
    virtual void WriteToScope(IXMLDOMDocument2* pPrintTicket, Scope scope) const = 0;
    // Removes every Feature of the feature's keywords.
    virtual void Remove(IXMLDOMDocument2* pPrintTicket) const = 0;
    // WriteToScope at the accessor's own scope.
    virtual void Write(IXMLDOMDocument2* pPrintTicket) const = 0;
    virtual Qname GetFeatureQname() const = 0;
    virtual Qname GetFeatureQnameOfScope(Scope scope) const = 0;
    virtual Qname GetOptionQname() const = 0;
    // Each fails while its id is not set (negative); the option id also while the feature id is not set.
    virtual int GetFeatureId() const = 0;
    virtual int GetOptionId() const = 0;
    virtual void SetFeatureId(int featureId) = 0;
    virtual void SetOptionId(int optionId) = 0;
    // Scope::None while no feature keyword is selected.
    virtual Scope GetScope() const = 0;
    // The feature id of the keyword that the feature uses at a scope; a scope it lacks is a
    // NotSupportedException.
    virtual int GetFeatureIdOfScope(Scope scope) const = 0;

protected:
    // Accessors are values held by their owners and are never deleted through the interface.
    ~IPrintSchemaOperation() = default;
};

}  // namespace base::xps::printschema
