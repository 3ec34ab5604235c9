// One row of the media-size table: a Print Schema media-size keyword, its table id and its size.
#pragma once

#include <cstdint>

#include "xps/printschema/Qname.h"

namespace base::xps::printschema
{

struct MediaSize
{
    Qname keyword;            // always of kind KeywordsNamespace, without prefix ("ISOA4")
    int id = -1;              // the table id; -1 for the row that answers sizes outside the table
    std::int32_t width = 0;   // micrometres
    std::int32_t height = 0;  // micrometres
};

}  // namespace base::xps::printschema
