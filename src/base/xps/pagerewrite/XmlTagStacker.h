// Writes an element's start tag when the element opens and its end tag when it closes, so that a handler that
// re-emits markup from SAX events never has to remember what it opened.
#pragma once

#include <list>
#include <ostream>
#include <string>

namespace base::xml
{

// Pending texts are written newest first: by Pop, and all that are left by the destructor.
template <class Char>
class XmlTagStackerBase
{
public:
    using String = std::basic_string<Char>;

    // The stream is borrowed; it must outlive the stacker.
    explicit XmlTagStackerBase(std::basic_ostream<Char>* pStream) : m_pStream(pStream) {}
    XmlTagStackerBase(const XmlTagStackerBase&) = delete;
    XmlTagStackerBase& operator=(const XmlTagStackerBase&) = delete;
    virtual ~XmlTagStackerBase()
    {
        while (Pop())
        {
        }
    }

    // Writes the start tag of the tag text (a name followed by its attribute text) at once and keeps its end tag.
    void Push(const String& tag)
    {
        const String normalized = NormalizeTag(tag);
        *m_pStream << MakeStartTag(normalized);
        m_pending.push_back(MakeEndTag(normalized));
    }

    // Keeps the start tag instead of writing it: it is written when it is popped. For an element that must be
    // opened only once its content is known to come.
    void PushStartOnly(const String& tag) { m_pending.push_back(MakeStartTag(NormalizeTag(tag))); }

    // Writes the newest pending text; false, writing nothing, when none is left.
    bool Pop()
    {
        if (m_pending.empty())
        {
            return false;
        }
        *m_pStream << m_pending.back();
        m_pending.pop_back();
        return true;
    }

    // Forgets what is pending without writing it: for a stacker whose stream may already be gone.
    void Discard() { m_pending.clear(); }

protected:
    virtual String NormalizeTag(const String& tag) const = 0;
    virtual String MakeStartTag(const String& normalized) const = 0;
    virtual String MakeEndTag(const String& normalized) const = 0;

private:
    std::list<String> m_pending;
    std::basic_ostream<Char>* m_pStream;
};

// The stacker of UTF-8 markup.
class XmlTagStacker final : public XmlTagStackerBase<char>
{
public:
    using XmlTagStackerBase::XmlTagStackerBase;
    ~XmlTagStacker() override = default;

protected:
    // Blanks trimmed from both ends, then every '<' and '>' at either end.
    String NormalizeTag(const String& tag) const override;
    // "<tag>".
    String MakeStartTag(const String& normalized) const override;
    // "</name>": the tag text up to its first blank.
    String MakeEndTag(const String& normalized) const override;
};

}  // namespace base::xml
