// The markup of one page of a package file, read as the pipeline reads it: the page, its dictionaries and its colour
// profiles, for the markup guard to look at before MuPDF is handed the file.
#pragma once

#include <string>
#include <vector>

#include "render/PageDrawing.h"

namespace host::pagerender
{

// The page of that index (from 0, over the pages of all documents) and its resources of those kinds; none when the
// package has fewer pages. Throws host::xps::PackageError when the package cannot be read.
std::vector<render::PagePart> PageMarkupOf(const std::string& path, int pageIndex, const std::string& scratchFolder);

}  // namespace host::pagerender
