/*
 * Turns a sync setting into a note value. One table, ordered from the shortest length to the
 * longest, holds each pattern's label and factor, and beats are the factor over 60. Lookups clamp
 * their index, so one out of range reads the nearest end of the table.
 */
#include "fx/SyncPatterns.h"

namespace kpm::fx
{
namespace
{
struct Pattern
{
    const char* label;
    double factor;
};

constexpr Pattern kPatterns[kSyncPatternCount] = {
    {"16", 15.0},     {"4-3", 20.0},    {"16.", 22.5},    {"8", 30.0},     {"2-3", 40.0},   {"8.", 45.0},
    {"4", 60.0},      {"4.", 90.0},     {"4*2", 120.0},   {"4*3", 180.0},  {"4*4", 240.0},  {"4*5", 300.0},
    {"4*6", 360.0},   {"4*7", 420.0},   {"4*8", 480.0},   {"4*9", 540.0},  {"4*10", 600.0}, {"4*11", 660.0},
    {"4*12", 720.0},  {"4*13", 780.0},  {"4*14", 840.0},  {"4*15", 900.0}, {"4*16", 960.0}, {"4*17", 1020.0},
    {"4*18", 1080.0}, {"4*19", 1140.0}, {"4*20", 1200.0},
};

int clampIndex(int index) { return index < 0 ? 0 : (index >= kSyncPatternCount ? kSyncPatternCount - 1 : index); }
} // namespace

const char* syncPatternLabel(int index) { return kPatterns[clampIndex(index)].label; }

double syncPatternFactor(int index) { return kPatterns[clampIndex(index)].factor; }

double syncPatternBeats(int index) { return syncPatternFactor(index) / 60.0; }

int syncPatternIndex(float value)
{
    const double v = value;
    int index = 0;
    // Thresholds rise with k, so the last one reached wins: 0.25 passes 6/27 but not 7/27 and
    // gives 6. NaN passes none and gives 0.
    for (int k = 1; k < kSyncPatternCount; ++k)
        if (v >= static_cast<double>(k) / kSyncPatternCount)
            index = k;
    return index;
}
} // namespace kpm::fx
