// What MuPDF must not be shown: MuPDF 1.21 loops for ever on path data whose command lacks a number ("M 0,0 L 5")
// and on glyph indices with stray characters ("x"), and draws a colour it cannot read ("#GG0000") as some other
// colour. Such markup is malformed, so the page fails before MuPDF reads it.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace host::render
{

struct MarkupFindings
{
    // Empty when the abbreviated geometry (Data, Figures and Clip attributes), the glyph indices and the colours are
    // sound, else what is wrong.
    std::string malformed;
    // The colour profiles the markup names, as it names them. MuPDF draws in its own colours, without a word, where
    // a profile is missing or cannot be read.
    std::vector<std::string> colorProfiles;
    // The keys the markup gives its resources (x:Key), and the keys its "{StaticResource key}" values name. MuPDF
    // draws a reference to a key that no dictionary of the page defines as black, or not at all, without a word.
    std::vector<std::string> resourceKeys;
    std::vector<std::string> resourceReferences;
};

// Examines a page's or a dictionary's markup. Markup that does not parse passes: MuPDF refuses that by itself.
MarkupFindings ExamineMarkup(const std::vector<std::byte>& markup);

// The absolute part name that a reference of the part `base` names ("../Resources/a.icc" of
// "/Documents/1/Pages/1.fpage" is "/Documents/1/Resources/a.icc"); empty when it climbs above the root.
std::string ResolveReference(const std::string& base, const std::string& reference);

// The checks of single attribute values, for the tests.
bool IsSoundGeometry(const std::string& data);
bool IsSoundIndices(const std::string& indices);
bool IsSoundColor(const std::string& color);

}  // namespace host::render
