// A keyword table: the keywords of one feature, or the option keywords of one feature, in the order of the
// enumeration E, so that an enumerator's value is its keyword's position. Each table class derives from
// SchemaBase<E> and adds only a constructor that calls AddQname once per keyword, in enumerator order; its one
// process-wide object is ProcessTable<TableClass>().
#pragma once

#include <cstddef>
#include <set>
#include <string>
#include <vector>

#include "exception/Check.h"
#include "xps/printschema/ProcessTable.h"
#include "xps/printschema/Qname.h"

namespace base::xps::printschema
{

template <class E>
class SchemaBase
{
public:
    using Keyword = E;

    virtual const std::vector<Qname>& GetQnames() const { return m_qnames; }

    // Every namespace kind that a keyword of the table has, in ascending order. A table without keywords is a
    // logged std::logic_error: its constructor forgot them.
    virtual const std::set<int>& GetNamespaces() const
    {
        if (m_namespaces.empty())
        {
            exception::Fail<std::logic_error>("namespaces should be initialized in constructor through AddQname().");
        }
        return m_namespaces;
    }

    // The keyword at a position; a position outside the table is a logged std::invalid_argument.
    virtual const Qname& GetQname(int value) const
    {
        if (value < 0 || static_cast<std::size_t>(value) >= m_qnames.size())
        {
            exception::Fail<std::invalid_argument>("The index you specified is out of range.");
        }
        return m_qnames[static_cast<std::size_t>(value)];
    }

    // The first position whose kind and name equal the given ones exactly (case counts, no prefix takes part),
    // or -1. A keyword missing from the table is no error; the caller decides.
    virtual int IndexOf(const Qname& keyword) const { return IndexOf(keyword.kind, keyword.name.c_str()); }
    virtual int IndexOf(int kind, const std::wstring& name) const { return Find(kind, name.c_str()); }
    virtual int IndexOf(int kind, const wchar_t* pName) const
    {
        exception::RequireArgument(pName, "pName is null.");
        return Find(kind, pName);
    }

    SchemaBase(const SchemaBase&) = delete;
    SchemaBase& operator=(const SchemaBase&) = delete;

protected:
    SchemaBase() = default;
    // Tables are never deleted through a base pointer.
    ~SchemaBase() = default;

    // Appends a keyword; duplicates are kept, and the first of them is the one that lookups find.
    void AddQname(int kind, const wchar_t* name)
    {
        m_qnames.push_back(Qname{kind, name});
        m_namespaces.insert(kind);
    }

private:
    int Find(int kind, const wchar_t* pTarget) const
    {
        exception::RequireArgument(pTarget, "pTarget is null.");
        for (std::size_t position = 0; position < m_qnames.size(); ++position)
        {
            if (m_qnames[position].kind == kind && m_qnames[position].name == pTarget)
            {
                return static_cast<int>(position);
            }
        }
        return -1;
    }

    std::set<int> m_namespaces;
    std::vector<Qname> m_qnames;
};

}  // namespace base::xps::printschema
