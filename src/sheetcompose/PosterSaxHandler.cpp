#include "PosterSaxHandler.h"

#include <initializer_list>
#include <utility>

#include "xps/pagerewrite/MarkupText.h"

namespace sheetcompose
{

using base::xps::sheet::Rect;

namespace
{

constexpr float kCornerMark = 39.0f;      // markup units along the edge from a corner
constexpr float kHalfMiddleMark = 19.0f;  // markup units each way from an edge's middle
constexpr int kDigits = 2;

struct Point
{
    float x;
    float y;
};

std::wstring FormatPoint(const Point& point)
{
    return base::xps::FormatMarkupNumber(base::xps::sheet::DropResidue(point.x), kDigits) + L"," +
           base::xps::FormatMarkupNumber(base::xps::sheet::DropResidue(point.y), kDigits);
}

}  // namespace

PosterSaxHandler::PosterSaxHandler(std::ostream* pOutStream, std::wstring pagePartName, PosterLayoutManager* pManager,
                                   int tileIndex, const Rect& area, bool cropLines)
    : LayoutSaxHandler(pOutStream, std::move(pagePartName), pManager, tileIndex, area),
      m_pPosterManager(pManager),
      m_cropLines(cropLines)
{
}

void PosterSaxHandler::OpenPage(base::xml::XmlTagStacker& stacker, float width, float height,
                                const std::wstring& attributeText)
{
    const Rect clip = m_pPosterManager->GetClipRect(GetArea(), Rect{0, 0, width, height});
    if (m_cropLines)
    {
        // Written when the page ends, so that the marks lie over its content.
        PushStartOnly(stacker, FormatCropLines(clip) + FormatCropLineStroke());
    }
    Push(stacker, FormatClipCanvas(clip));
    Push(stacker, FormatPlacedCanvas(width, height, attributeText));
}

std::wstring PosterSaxHandler::FormatCropLines(const Rect& rect)
{
    const float l = rect.left;
    const float t = rect.top;
    const float r = rect.right;
    const float b = rect.bottom;
    const float cx = (l + r) * 0.5f;
    const float cy = (t + b) * 0.5f;
    const std::initializer_list<std::pair<Point, Point>> segments = {
        {{l, t}, {l + kCornerMark, t}},
        {{cx - kHalfMiddleMark, t}, {cx + kHalfMiddleMark, t}},
        {{r, t}, {r - kCornerMark, t}},
        {{r, t}, {r, t + kCornerMark}},
        {{r, cy - kHalfMiddleMark}, {r, cy + kHalfMiddleMark}},
        {{r, b}, {r, b - kCornerMark}},
        {{r, b}, {r - kCornerMark, b}},
        {{cx + kHalfMiddleMark, b}, {cx - kHalfMiddleMark, b}},
        {{l, b}, {l + kCornerMark, b}},
        {{l, b}, {l, b - kCornerMark}},
        {{l, cy + kHalfMiddleMark}, {l, cy - kHalfMiddleMark}},
        {{l, t}, {l, t + kCornerMark}},
    };
    std::wstring text = L"Path Data=\"F1";
    for (const auto& [from, to] : segments)
    {
        text += L" M " + FormatPoint(from) + L" L " + FormatPoint(to);
    }
    return text + L"\"";
}

std::wstring PosterSaxHandler::FormatCropLineStroke()
{
    return L" Stroke=\"#ff000000\" StrokeDashArray=\"10 3\" StrokeThickness=\"0.5\"/";
}

std::wstring PosterSaxHandler::FormatClipCanvas(const Rect& rect)
{
    const Point corners[] = {{rect.left, rect.top},
                             {rect.right, rect.top},
                             {rect.right, rect.bottom},
                             {rect.left, rect.bottom},
                             {rect.left, rect.top}};
    std::wstring text = L"Canvas Clip=\"M " + FormatPoint(corners[0]) + L" L";
    for (std::size_t corner = 1; corner < std::size(corners); ++corner)
    {
        text += L" " + FormatPoint(corners[corner]);
    }
    return text + L"\"";
}

}  // namespace sheetcompose
