// libxml2 reports some faults, bytes that are not in the declared encoding among them, not to the parser's
// context but to the thread's error handler, whose default prints them on standard error. The context's own error
// still says what went wrong, and the caller reports it in its own words; so while markup is parsed, this thread's
// handler drops them. libxml2 keeps the handler per thread: jobs parsing side by side are not affected.
#pragma once

#include <libxml/globals.h>
#include <libxml/xmlerror.h>

namespace host::xps
{

class QuietXmlErrors
{
public:
    QuietXmlErrors() : m_handler(xmlStructuredError), m_data(xmlStructuredErrorContext)
    {
        xmlSetStructuredErrorFunc(nullptr, [](void*, xmlErrorPtr) {});
    }
    ~QuietXmlErrors() { xmlSetStructuredErrorFunc(m_data, m_handler); }
    QuietXmlErrors(const QuietXmlErrors&) = delete;
    QuietXmlErrors& operator=(const QuietXmlErrors&) = delete;

private:
    xmlStructuredErrorFunc m_handler;
    void* m_data;
};

}  // namespace host::xps
