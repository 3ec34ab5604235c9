// The scope patterns of the feature accessors: which scope each feature keyword stands for, and which keyword a
// scope is written with. Every accessor names one pattern; nothing else about scopes differs between them.
#pragma once

#include <source_location>

#include "xps/printschema/Scope.h"

namespace base::xps::printschema
{

class IPrintSchemaOperation;

enum class ScopePattern
{
    Job,                 // 0 Job
    JobAndDocument,      // 0 Job, 1 Document
    JobDocumentAndPage,  // 0 Job, 1 Document, 2 Page
    Page,                // 0 Page; written with keyword 0 whatever scope is asked
    PageOnly,            // 0 Page; no other scope
};

// The scope of a feature id; Scope::None for an id that the pattern lacks.
Scope ScopeOfFeatureId(ScopePattern pattern, int featureId);

// The scope of the accessor's feature id; Scope::None also while that id is not set.
Scope ScopeOfSelectedFeature(ScopePattern pattern, const IPrintSchemaOperation& accessor);

// The feature id of a scope. A scope that the pattern lacks throws NotSupportedException "this scope is not
// supported in this feature." with the bare text and no log line.
int FeatureIdOfScope(ScopePattern pattern, Scope scope);

// The same, but the refusal goes through the error idiom: the text located at the caller is logged and thrown.
int FeatureIdOfScopeLogged(ScopePattern pattern, Scope scope,
                           std::source_location where = std::source_location::current());

}  // namespace base::xps::printschema
