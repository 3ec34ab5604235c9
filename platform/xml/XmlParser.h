// Parsing with libxml2 as the platform's XML services parse: nothing is fetched, a document type declaration is
// refused, entities are not substituted, and white space between elements makes no nodes.
#pragma once

#include <string>
#include <string_view>

#include <libxml/tree.h>
#include <objbase.h>

namespace tesklayer::xml
{

struct ParseFailure
{
    HRESULT code = S_OK;  // 0 when the parse succeeded
    std::string url;
    std::string reason;
    std::string sourceText;  // the line on which the error lies
    long line = 0;
    long linePosition = 0;
    long filePosition = 0;
};

// Detects the encoding (UTF-8 or UTF-16, by byte order mark or declaration). With isUtf8Text the bytes are UTF-8
// whatever the declaration says (loadXML's text is already Unicode). Null, with the failure filled, when the
// bytes are not a well-formed document without a DTD.
xmlDocPtr ParseDocument(std::string_view bytes, bool isUtf8Text, const std::string& url, ParseFailure& failure);

// Removes every text node made only of white space, except under xml:space="preserve".
void StripWhiteSpace(xmlNodePtr node);

// Sets up libxml2 once per process.
void InitializeLibrary();

// Silences libxml2's own error output on this thread while it lives; libxml2's failures are reported as HRESULTs.
class QuietErrors
{
public:
    QuietErrors();
    QuietErrors(const QuietErrors&) = delete;
    QuietErrors& operator=(const QuietErrors&) = delete;
    ~QuietErrors();
};

}  // namespace tesklayer::xml
