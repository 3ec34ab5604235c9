// XPS jobs whose pages tell their number and their way up: a frame along the page's edge, an arrow pointing to
// its top and its number in big digits, all drawn as paths so that no font is needed. Each page's number is also
// the Name of its frame ("Page_7"), so that a test can find where the page went.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace tilecompose_testing
{

struct PageSize
{
    int width = 816;  // 1/96 inch
    int height = 1056;
};

// The markup of page number n.
std::string NumberedPage(int number, PageSize size);

// A package of one sequence with documents of the given page counts, numbered from 1 across the job, and a
// print ticket on the sequence when one is given. Parts: /FixedDocumentSequence.fdseq,
// /Documents/<d>/FixedDocument.fdoc, /Documents/<d>/Pages/<n>.fpage.
void WriteNumberedJob(const std::filesystem::path& path, const std::vector<int>& pagesPerDocument, PageSize size = {},
                      const std::string& jobTicket = {});

// A print ticket of the given features (markup between the root tags), with psf, psk, xsi and xsd declared.
std::string TicketOf(const std::string& features);
// The N-up features: pages per sheet, and optionally an order and the border, under the driver's fixed prefix.
std::string NupFeatures(int pagesPerSheet, const std::string& order = {}, bool border = false);

}  // namespace tilecompose_testing
