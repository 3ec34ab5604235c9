/*
 * Copies one page's values out of an interface object through its getters, so any implementation
 * can be the source.
 */
#include "rasterfilter/PageConfiguration.h"

namespace teskrender::rasterfilter
{

PageConfiguration::PageConfiguration(const IPageConfiguration& other)
    : m_pageIndex(other.GetPageIndex()),
      m_duplexMode(other.GetDuplexMode()),
      m_blankPage(other.IsBlankPage()),
      m_mediaSizeInfo(other.GetMediaSizeInfo()),
      m_mediaSizeId(other.GetMediaSizeId())
{
}

}  // namespace teskrender::rasterfilter
