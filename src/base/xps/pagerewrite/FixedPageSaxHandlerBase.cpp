/*
 * Holds what the rewriting handlers share: event methods that do nothing, attribute reading and
 * writing, and the arithmetic for page size and boxes. Attributes either go straight to text
 * through FormatAttributes, or into a map by CollectAttributes, where size and boxes are changed
 * before FormatAttributeMap writes them. Box text is parsed into edges, transformed as corners and
 * written back as position and size. Elements opened by a derived handler wait in m_openElements
 * until CloseElement or the destructor removes them.
 */
#include "xps/pagerewrite/FixedPageSaxHandlerBase.h"

#include <algorithm>
#include <array>
#include <stdexcept>
#include <vector>

#include "exception/Check.h"
#include "xps/pagerewrite/MarkupText.h"

namespace base::xps
{
namespace
{

constexpr wchar_t kWidth[] = L"Width";
constexpr wchar_t kHeight[] = L"Height";
constexpr wchar_t kBleedBox[] = L"BleedBox";
constexpr wchar_t kContentBox[] = L"ContentBox";
constexpr char kSizeRequired[] = "FixedPage Hegiht/Width attribute is required by XPS.";
// Lengths are rounded to two decimals on output, so a width of 816 is written as 816.00.
constexpr int kLengthDigits = 2;
constexpr std::size_t kBoxValues = 4;

struct Replacement
{
    wchar_t character;
    const wchar_t* text;
};

// The ampersand comes first, so that the entities added after it are not escaped again.
constexpr Replacement kAttributeEscapes[] = {
    {L'&', L"&amp;"},   {L'<', L"&lt;"},   {L'>', L"&gt;"},   {L'"', L"&quot;"},
    {L'\'', L"&apos;"}, {L'\t', L"&#x9;"}, {L'\n', L"&#xA;"}, {L'\r', L"&#xD;"},
};

// Tests presence only: a Width that holds no readable number passes and is later parsed as 0.
// Callers run this before using operator[], which would otherwise add an empty entry for a missing
// name.
void RequirePageSize(const AttributeMap& attributes)
{
    if (!attributes.contains(kWidth) || !attributes.contains(kHeight))
    {
        throw std::logic_error(kSizeRequired);
    }
}

// The box's four corners under the matrix, as the box that bounds them. A rotation by a multiple of 90 degrees
// moves the corners to other places of the box, so the source corner would name the wrong region.
Box TransformBox(const Box& box, const utility::Matrix& matrix)
{
    std::array<utility::MatrixPoint, 4> corners = {{
        {box.left, box.top},
        {box.right, box.top},
        {box.left, box.bottom},
        {box.right, box.bottom},
    }};
    matrix.TransformPoints(corners.data(), static_cast<int>(corners.size()));
    // Starts from a real corner, not from zeros, so that a box away from the origin is not
    // stretched to reach it. Example: a matrix that maps (x, y) to (1056 - y, x) takes the box
    // 0,0,816,1056 to corners (1056,0), (1056,816), (0,0) and (0,816), whose bounds are
    // 0,0,1056,816.
    Box bounds{corners[0].x, corners[0].y, corners[0].x, corners[0].y};
    for (const utility::MatrixPoint& corner : corners)
    {
        bounds.left = std::min(bounds.left, corner.x);
        bounds.top = std::min(bounds.top, corner.y);
        bounds.right = std::max(bounds.right, corner.x);
        bounds.bottom = std::max(bounds.bottom, corner.y);
    }
    return bounds;
}

// The box entry under the matrix; it stays when keeps(box, width, height) allows it.
template <class Keeps>
void TransformBox(const wchar_t* key, const utility::Matrix& matrix, AttributeMap& attributes, Keeps keeps)
{
    const auto entry = attributes.find(key);
    if (entry == attributes.end())
    {
        // Both boxes are optional, so a page without one is left as it is and none is made up.
        return;
    }
    Box source{};
    try
    {
        source = FixedPageSaxHandlerBase::ParseBox(entry->second);
    }
    catch (const std::invalid_argument&)
    {
        // ParseBox has logged why; a box nobody can read is dropped rather than carried on.
        attributes.erase(entry);
        return;
    }
    const Box box = TransformBox(source, matrix);
    const float width = box.right - box.left;
    const float height = box.bottom - box.top;
    if (!keeps(box, width, height))
    {
        // Dropping the attribute is harmless to the rest of the page, whereas a box that fails its
        // test would describe the new page wrongly.
        attributes.erase(entry);
        return;
    }
    // Box holds edges while the markup holds position and size, so width and height are written
    // here instead of right and bottom.
    entry->second = FixedPageSaxHandlerBase::FormatBox(box.left, box.top, width, height);
}

std::wstring_view View(const wchar_t* pText, int length)
{
    // A null pointer or a length of zero gives an empty view, so callers need no null test of
    // their own.
    return pText && length > 0 ? std::wstring_view(pText, static_cast<std::size_t>(length)) : std::wstring_view();
}

}  // namespace

// The reader hands out pointers with lengths, and the views in the result borrow that memory. On
// failure the caller's attribute is left untouched, so it may still hold the previous one and must
// not be used.
bool FixedPageSaxHandlerBase::ReadAttribute(ISAXAttributes* pAttributes, int index, SaxAttribute& attribute)
{
    const wchar_t* pUri = nullptr;
    const wchar_t* pLocalName = nullptr;
    const wchar_t* pQName = nullptr;
    const wchar_t* pValue = nullptr;
    int uriLength = 0;
    int localNameLength = 0;
    int qNameLength = 0;
    int valueLength = 0;
    if (FAILED(pAttributes->getName(index, &pUri, &uriLength, &pLocalName, &localNameLength, &pQName, &qNameLength)) ||
        FAILED(pAttributes->getValue(index, &pValue, &valueLength)))
    {
        return false;
    }
    attribute = SaxAttribute{View(pUri, uriLength), View(pLocalName, localNameLength), View(pQName, qNameLength),
                             View(pValue, valueLength)};
    return true;
}

// The value is taken by copy because escaping changes it in place. The name is written as it
// stands, so it must already be a valid qualified name.
void FixedPageSaxHandlerBase::AppendAttribute(std::wstring& text, std::wstring_view name, std::wstring value)
{
    EscapeXmlText(value);
    text += L' ';
    text += name;
    text += L"=\"";
    text += value;
    text += L'"';
}

FixedPageSaxHandlerBase::FixedPageSaxHandlerBase(std::ostream* pOutStream) : m_pOutStream(pOutStream) {}

FixedPageSaxHandlerBase::~FixedPageSaxHandlerBase()
{
    // The reader may let the handler go after the output stream is gone; end tags of elements still open then
    // belong to a page that failed, and are not written.
    for (const auto& pStacker : m_openElements)
    {
        pStacker->Discard();
    }
}

// This and the event methods below return S_OK so that the parse goes on; a failure code would
// make the reader stop.
HRESULT STDMETHODCALLTYPE FixedPageSaxHandlerBase::putDocumentLocator(ISAXLocator*)
{
    return S_OK;
}

HRESULT STDMETHODCALLTYPE FixedPageSaxHandlerBase::startDocument()
{
    return S_OK;
}

HRESULT STDMETHODCALLTYPE FixedPageSaxHandlerBase::endDocument()
{
    return S_OK;
}

HRESULT STDMETHODCALLTYPE FixedPageSaxHandlerBase::startPrefixMapping(const wchar_t*, int, const wchar_t*, int)
{
    return S_OK;
}

HRESULT STDMETHODCALLTYPE FixedPageSaxHandlerBase::endPrefixMapping(const wchar_t*, int)
{
    return S_OK;
}

HRESULT STDMETHODCALLTYPE FixedPageSaxHandlerBase::startElement(const wchar_t*, int, const wchar_t*, int,
                                                                const wchar_t*, int, ISAXAttributes*)
{
    return S_OK;
}

// Does not call CloseElement: a derived handler that opens elements must override this and close
// them itself, in step with what it opened.
HRESULT STDMETHODCALLTYPE FixedPageSaxHandlerBase::endElement(const wchar_t*, int, const wchar_t*, int, const wchar_t*,
                                                              int)
{
    return S_OK;
}

HRESULT STDMETHODCALLTYPE FixedPageSaxHandlerBase::characters(const wchar_t*, int)
{
    return S_OK;
}

HRESULT STDMETHODCALLTYPE FixedPageSaxHandlerBase::ignorableWhitespace(const wchar_t*, int)
{
    return S_OK;
}

HRESULT STDMETHODCALLTYPE FixedPageSaxHandlerBase::processingInstruction(const wchar_t*, int, const wchar_t*, int)
{
    return S_OK;
}

HRESULT STDMETHODCALLTYPE FixedPageSaxHandlerBase::skippedEntity(const wchar_t*, int)
{
    return S_OK;
}

void FixedPageSaxHandlerBase::EscapeXmlText(std::wstring& text)
{
    // One pass over the text per table entry, in table order. Example: a<b&c becomes a<b&amp;c in
    // the first pass and a&lt;b&amp;c in the second; with the order reversed, the new &lt; would
    // turn into &amp;lt;.
    for (const Replacement& replacement : kAttributeEscapes)
    {
        // Skips the rebuild for a character that does not occur, which spares ordinary values the
        // copying.
        if (text.find(replacement.character) == std::wstring::npos)
        {
            continue;
        }
        std::wstring escaped;
        escaped.reserve(text.size());
        for (const wchar_t c : text)
        {
            if (c == replacement.character)
            {
                escaped += replacement.text;
            }
            else
            {
                escaped += c;
            }
        }
        text.swap(escaped);
    }
}

void FixedPageSaxHandlerBase::CollectAttributes(ISAXAttributes* pAttributes, AttributeMap& attributes)
{
    attributes.clear();
    int count = 0;
    if (!pAttributes || FAILED(pAttributes->getLength(&count)))
    {
        return;
    }
    SaxAttribute attribute;
    for (int index = 0; index < count; ++index)
    {
        if (!ReadAttribute(pAttributes, index, attribute))
        {
            return;
        }
        // Name and value are both copied, since the reader's texts do not outlive the startElement
        // call while the map may.
        attributes[std::wstring(attribute.qualifiedName)] = attribute.value;
    }
}

std::wstring FixedPageSaxHandlerBase::FormatAttributeMap(const AttributeMap& attributes)
{
    std::wstring text;
    for (const auto& [name, value] : attributes)
    {
        AppendAttribute(text, name, value);
    }
    return text;
}

std::wstring FixedPageSaxHandlerBase::FormatAttributes(ISAXAttributes* pAttributes)
{
    int count = 0;
    if (!pAttributes || FAILED(pAttributes->getLength(&count)))
    {
        return {};
    }
    std::wstring text;
    SaxAttribute attribute;
    for (int index = 0; index < count; ++index)
    {
        if (!ReadAttribute(pAttributes, index, attribute))
        {
            // Gives up the text collected so far too, unlike CollectAttributes, which keeps the
            // attributes before the failure. The caller cannot tell this result from an element
            // without attributes.
            return {};
        }
        AppendAttribute(text, attribute.qualifiedName, std::wstring(attribute.value));
    }
    return text;
}

// Maps the origin and the far corner and takes the distance between them, so any shift in the
// matrix cancels out. Two opposite corners give the full extent only while the page's edges stay
// parallel to the axes, as under scaling and quarter turns.
void FixedPageSaxHandlerBase::TransformPageSize(const utility::Matrix& matrix, AttributeMap& attributes)
{
    RequirePageSize(attributes);
    const float width = ParseMarkupNumber(attributes[kWidth]);
    const float height = ParseMarkupNumber(attributes[kHeight]);
    std::array<utility::MatrixPoint, 2> corners = {{{0, 0}, {width, height}}};
    matrix.TransformPoints(corners.data(), static_cast<int>(corners.size()));
    // A rotation can swap the order of the corners, hence the absolute value. Example: with (x, y)
    // mapped to (1056 - y, x), a page of 816 by 1056 gives corners (1056,0) and (0,816), so the
    // width is |0 - 1056| = 1056 and the height 816.
    attributes[kWidth] = FormatMarkupNumber(std::abs(corners[1].x - corners[0].x), kLengthDigits);
    attributes[kHeight] = FormatMarkupNumber(std::abs(corners[1].y - corners[0].y), kLengthDigits);
}

void FixedPageSaxHandlerBase::SetPageSize(float width, float height, AttributeMap& attributes)
{
    RequirePageSize(attributes);
    attributes[kWidth] = FormatMarkupNumber(width, kLengthDigits);
    attributes[kHeight] = FormatMarkupNumber(height, kLengthDigits);
}

void FixedPageSaxHandlerBase::TransformBleedBox(const PageRect& page, const utility::Matrix& matrix,
                                                AttributeMap& attributes)
{
    // A bleed box must hold the whole page.
    TransformBox(kBleedBox, matrix, attributes,
                 [&](const Box& box, float width, float height)
                 { return box.left <= 0 && box.top <= 0 && width >= page.width && height >= page.height; });
}

void FixedPageSaxHandlerBase::TransformContentBox(const PageRect& page, const utility::Matrix& matrix,
                                                  AttributeMap& attributes)
{
    // A content box must lie within the page.
    TransformBox(kContentBox, matrix, attributes,
                 [&](const Box& box, float width, float height)
                 { return box.left >= 0 && box.top >= 0 && width <= page.width && height <= page.height; });
}

// Splits at commas and turns position and size into edges: 10,20,100,50 gives left 10, top 20,
// right 110, bottom 70. A piece that is not a number counts as 0 and raises no error, because
// ParseMarkupNumber returns 0 for it.
Box FixedPageSaxHandlerBase::ParseBox(const std::wstring& text)
{
    if (text.empty())
    {
        exception::Fail<std::invalid_argument>("text is empty.");
    }
    std::vector<float> values;
    std::size_t start = 0;
    // The last piece ends at the end of the text; start then moves one past the size, which ends
    // the loop.
    while (start <= text.size())
    {
        std::size_t end = text.find(L',', start);
        if (end == std::wstring::npos)
        {
            end = text.size();
        }
        if (end > start)
        {
            // Tested before the push, so a fifth value is refused at once and the vector never
            // grows beyond four.
            if (values.size() == kBoxValues)
            {
                exception::Fail<std::invalid_argument>("the value comma deliminated should consist 4 value.");
            }
            values.push_back(ParseMarkupNumber(std::wstring_view(text).substr(start, end - start)));
        }
        start = end + 1;
    }
    if (values.size() != kBoxValues)
    {
        exception::Fail<std::invalid_argument>("the value comma deliminated should consist 4 value.");
    }
    return Box{values[0], values[1], values[0] + values[2], values[1] + values[3]};
}

std::wstring FixedPageSaxHandlerBase::FormatBox(float x, float y, float width, float height)
{
    return FormatMarkupNumber(x, kLengthDigits) + L',' + FormatMarkupNumber(y, kLengthDigits) + L',' +
           FormatMarkupNumber(width, kLengthDigits) + L',' + FormatMarkupNumber(height, kLengthDigits);
}

// Takes ownership of the stacker. Elements must be closed in the reverse order of opening, because
// CloseElement takes the newest.
void FixedPageSaxHandlerBase::OpenElement(std::unique_ptr<xml::XmlTagStacker> pStacker)
{
    m_openElements.push_back(std::move(pStacker));
}

bool FixedPageSaxHandlerBase::CloseElement()
{
    if (m_openElements.empty())
    {
        return false;
    }
    // Removing the entry destroys the stacker, and it is this destruction that writes its end
    // tags. The output stream must therefore still be alive here.
    m_openElements.pop_back();
    return true;
}

std::unique_ptr<xml::XmlTagStacker> FixedPageSaxHandlerBase::MakeStacker() const
{
    return std::make_unique<xml::XmlTagStacker>(m_pOutStream);
}

}  // namespace base::xps
