/*
 * Keeps the codec's code tables as compile-time constants and finds them by number. Each lookup
 * hands its family's array and the first number of that family to pick, which returns the address
 * of an entry, or null for a number the family does not have. Nothing is built or allocated at run
 * time, so a returned pointer stays valid for the whole program and is shared by all who ask;
 * callers have to handle the null.
 */
#include "alla/CodeTables.h"

namespace alla
{
namespace
{

// Rows are not sorted by their first column, so a row's position is not its value: row 0 starts
// with 5. The two order tables differ only in the fourth and seventh columns of their first two
// rows.
constexpr CodeRow kOrder1[kOrderRows] = {
    {5, 5, 5, 2, 0, 0, 2},  {0, 0, 0, 1, 0, 0, 0},  {1, 1, 1, 3, 0, 0, 6},  {2, 2, 2, 5, 0, 0, 28},
    {3, 3, 3, 5, 0, 0, 29}, {4, 4, 4, 5, 0, 0, 30}, {6, 6, 6, 5, 0, 0, 31},
};
constexpr CodeRow kOrder2[kOrderRows] = {
    {5, 5, 5, 1, 0, 0, 0},  {0, 0, 0, 2, 0, 0, 2},  {1, 1, 1, 3, 0, 0, 6},  {2, 2, 2, 5, 0, 0, 28},
    {3, 3, 3, 5, 0, 0, 29}, {4, 4, 4, 5, 0, 0, 30}, {6, 6, 6, 5, 0, 0, 31},
};
// Tables of one family have the same number of rows, and all-zero rows fill up the shorter ones.
// In this file the fourth column is nonzero in every used row and zero in every filler row, which
// tells the two apart.
constexpr CodeRow kRun1[kRunRows] = {
    {1, 1, 1, 2, 0, 0, 0},        {2, 2, 2, 3, 0, 0, 2},           {3, 3, 3, 3, 0, 0, 3},
    {4, 5, 4, 3, 0, 1, 4},        {6, 9, 6, 3, 0, 2, 5},           {10, 25, 10, 3, 0, 4, 6},
    {26, 33, 26, 6, 0, 3, 56},    {34, 41, 34, 6, 0, 3, 57},       {42, 49, 42, 6, 0, 3, 58},
    {50, 65, 50, 6, 0, 4, 59},    {66, 97, 66, 6, 0, 5, 60},       {98, 161, 98, 6, 0, 6, 61},
    {162, 673, 162, 6, 0, 9, 62}, {674, 17057, 674, 6, 0, 14, 63}, {0, 0, 0, 0, 0, 0, 0},
    {0, 0, 0, 0, 0, 0, 0},
};
// Six rows are in use; the other ten are filler.
constexpr CodeRow kRun2[kRunRows] = {
    {1, 1, 1, 1, 0, 0, 0},   {2, 2, 2, 2, 0, 0, 2},        {3, 4, 3, 3, 0, 1, 6}, {5, 8, 5, 4, 0, 2, 14},
    {9, 16, 9, 5, 0, 3, 30}, {17, 1040, 17, 5, 0, 10, 31}, {0, 0, 0, 0, 0, 0, 0}, {0, 0, 0, 0, 0, 0, 0},
    {0, 0, 0, 0, 0, 0, 0},   {0, 0, 0, 0, 0, 0, 0},        {0, 0, 0, 0, 0, 0, 0}, {0, 0, 0, 0, 0, 0, 0},
    {0, 0, 0, 0, 0, 0, 0},   {0, 0, 0, 0, 0, 0, 0},        {0, 0, 0, 0, 0, 0, 0}, {0, 0, 0, 0, 0, 0, 0},
};
constexpr CodeRow kError1[kErrorRows] = {
    {0, 0, 0, 3, 0, 0, 0},        {1, 1, 1, 3, 0, 0, 1},    {-1, -1, 1, 3, 0, 0, 2},   {-3, 3, 2, 3, 1, 1, 3},
    {-7, 7, 4, 3, 1, 2, 4},       {-15, 15, 8, 3, 1, 3, 5}, {-47, 47, 16, 3, 1, 5, 6}, {-79, 79, 48, 4, 1, 5, 14},
    {-128, 128, 80, 4, 1, 6, 15}, {0, 0, 0, 0, 0, 0, 0},
};
constexpr CodeRow kError2[kErrorRows] = {
    {0, 0, 0, 3, 0, 0, 0},      {-1, 1, 1, 3, 1, 0, 1},       {-3, 3, 2, 2, 1, 1, 1},     {-5, 5, 4, 3, 1, 1, 4},
    {-9, 9, 6, 3, 1, 2, 5},     {-13, 13, 10, 4, 1, 2, 12},   {-21, 21, 14, 4, 1, 3, 13}, {-37, 37, 22, 4, 1, 4, 14},
    {-69, 69, 38, 5, 1, 5, 30}, {-128, 128, 70, 5, 1, 6, 31},
};
constexpr CodeRow kError3[kErrorRows] = {
    {1, 2, 1, 3, 0, 1, 0},      {4, 4, 4, 4, 0, 0, 2},    {8, 8, 8, 4, 0, 0, 3},       {16, 16, 16, 4, 0, 0, 4},
    {32, 32, 32, 4, 0, 0, 5},   {64, 64, 64, 4, 0, 0, 6}, {128, 128, 128, 4, 0, 0, 7}, {-128, -128, 128, 4, 0, 0, 7},
    {-127, 127, 0, 1, 1, 7, 1}, {0, 0, 0, 0, 0, 0, 0},
};
// Two used rows cover this table, the fewest of the four error tables, whereas kError2 fills all
// ten.
constexpr CodeRow kError4[kErrorRows] = {
    {0, 127, 0, 1, 0, 7, 0}, {-128, -1, 1, 1, 0, 7, 1}, {0, 0, 0, 0, 0, 0, 0}, {0, 0, 0, 0, 0, 0, 0},
    {0, 0, 0, 0, 0, 0, 0},   {0, 0, 0, 0, 0, 0, 0},     {0, 0, 0, 0, 0, 0, 0}, {0, 0, 0, 0, 0, 0, 0},
    {0, 0, 0, 0, 0, 0, 0},   {0, 0, 0, 0, 0, 0, 0},
};
constexpr CodeRow kTag1[kTagRows] = {
    {0, 0, 0, 1, 0, 0, 0}, {1, 1, 1, 1, 0, 0, 1}, {0, 0, 0, 0, 0, 0, 0},
    {0, 0, 0, 0, 0, 0, 0}, {0, 0, 0, 0, 0, 0, 0}, {0, 0, 0, 0, 0, 0, 0},
};
constexpr CodeRow kTag2[kTagRows] = {
    {0, 0, 0, 1, 0, 0, 0}, {1, 1, 1, 2, 0, 0, 2}, {2, 2, 2, 3, 0, 0, 6},
    {3, 3, 3, 3, 0, 0, 7}, {0, 0, 0, 0, 0, 0, 0}, {0, 0, 0, 0, 0, 0, 0},
};
constexpr CodeRow kTag3[kTagRows] = {
    {0, 0, 0, 1, 0, 0, 0}, {1, 1, 1, 3, 0, 0, 4}, {2, 3, 2, 3, 0, 1, 5},
    {4, 5, 4, 3, 0, 1, 6}, {6, 7, 6, 3, 0, 1, 7}, {0, 0, 0, 0, 0, 0, 0},
};
constexpr CodeRow kMarker5[kMarkerRows] = {
    {0, 0, 0, 1, 0, 0, 0}, {1, 1, 1, 3, 0, 0, 6}, {2, 2, 2, 3, 0, 0, 7}, {3, 7, 3, 2, 0, 0, 2}};
constexpr CodeRow kMarker6[kMarkerRows] = {
    {0, 2, 0, 3, 0, 4, 4}, {3, 7, 3, 3, 0, 4, 5}, {0, 0, 0, 0, 0, 0, 0}, {0, 0, 0, 0, 0, 0, 0}};

// The position in the array decides the number: the first entry is number 1. Reordering entries
// changes which table a number selects. The row count stored with each table includes its filler
// rows.
constexpr CodeTable kOrderTables[] = {{kOrder1, kOrderRows}, {kOrder2, kOrderRows}};
constexpr CodeTable kRunTables[] = {{kRun1, kRunRows}, {kRun2, kRunRows}};
constexpr CodeTable kErrorTables[] = {
    {kError1, kErrorRows}, {kError2, kErrorRows}, {kError3, kErrorRows}, {kError4, kErrorRows}};
// Indexed by tag mode from 0. Modes 0 and 1 share kTag1, and the repeated entry keeps modes 2 and
// 3 at their own positions.
constexpr CodeTable kTagTables[] = {{kTag1, kTagRows}, {kTag1, kTagRows}, {kTag2, kTagRows}, {kTag3, kTagRows}};
// Numbered from 5, as the names of the two tables show.
constexpr CodeTable kMarkerTables[] = {{kMarker5, kMarkerRows}, {kMarker6, kMarkerRows}};

// N is deduced from the array, so a table appended to a family becomes reachable without a change
// here.
template <std::size_t N>
const CodeTable* pick(const CodeTable (&tables)[N], std::uint32_t number, std::uint32_t first)
{
    // With first = 5 and two tables, number 6 gives index 1, number 7 gives index 2 and so null,
    // and number 4 already fails the first test.
    return number >= first && number - first < N ? &tables[number - first] : nullptr;
}

}  // namespace

// Knows numbers 1 and 2; 0 gives null, like any other number outside the family.
const CodeTable* order_table(std::uint32_t number)
{
    return pick(kOrderTables, number, 1);
}

const CodeTable* run_table(std::uint32_t number)
{
    return pick(kRunTables, number, 1);
}

// Knows numbers 1 to 4.
const CodeTable* error_table(std::uint32_t number)
{
    return pick(kErrorTables, number, 1);
}

// Unlike the other lookups this one counts from 0, so mode 0 yields a table and not null; modes
// above 3 yield null.
const CodeTable* tag_table(std::uint32_t tagMode)
{
    return pick(kTagTables, tagMode, 0);
}

const CodeTable* marker_table(std::uint32_t number)
{
    return pick(kMarkerTables, number, 5);
}

}  // namespace alla
