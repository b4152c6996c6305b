#pragma once

// The note values a tempo-synced time can take: sixteenth to twenty
// quarters, with the triplets and dotted values in between. The delays and
// the step filter show them by these labels.
namespace kpm::fx
{
constexpr int kSyncPatternCount = 27;

// The label of pattern `index` (0 .. 26), e.g. "4-3", "8.", "4*20".
const char* syncPatternLabel(int index);
// Length of pattern `index` in beats (quarter notes).
double syncPatternBeats(int index);
// 60 x beats: samples per pattern at 1 Hz times the tempo in BPM.
double syncPatternFactor(int index);
// The pattern a normalised value selects: the count of thresholds k/27
// (k = 1 .. 26) it reaches; below 0 gives 0, above 1 gives 26.
int syncPatternIndex(float value);
} // namespace kpm::fx
