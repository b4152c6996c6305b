#pragma once

#include <array>

// The catalog's nine category tabs: where the panel finds each tab, the
// pages the tab opens, and how the pictures and the catalog file name it.
namespace artgen
{
inline constexpr int kCategoryCount = 9;
inline constexpr int kCatalogPages = 99;

struct CategoryTab
{
    int x, y, width, height;
    int firstPage, lastPage;
    const char* stem;  // picture names "ca<stem>" and "ca<stem>h"
    const char* label; // printed on the tab
    const char* title; // printed on the tab's thumbnail page
};

inline const std::array<CategoryTab, kCategoryCount>& categoryTabs()
{
    static const std::array<CategoryTab, kCategoryCount> tabs = {{
        {300, 7, 18, 42, 0, 13, "gui", "GUITAR", "Guitar Amplifiers"},
        {300, 51, 18, 42, 14, 19, "bas", "BASS", "Bass Amplifiers"},
        {300, 95, 18, 42, 20, 38, "cab", "CABINET", "Cabinets"},
        {300, 138, 18, 42, 39, 43, "mic", "MIC", "Microphones"},
        {300, 181, 18, 42, 44, 51, "cmp", "FILTER", "Filters and Dynamics"},
        {300, 224, 18, 42, 52, 63, "dis", "DRIVE", "Drive"},
        {300, 264, 18, 42, 64, 80, "mod", "MOD", "Modulation and Pitch"},
        {300, 312, 18, 42, 81, 89, "dly", "DELAY", "Delay and Reverb"},
        {300, 356, 18, 42, 90, 98, "too", "TOOLS", "Tools"},
    }};
    return tabs;
}
} // namespace artgen
