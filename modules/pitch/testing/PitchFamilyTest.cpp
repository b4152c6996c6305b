// The pitch bundles against the checks every modulation and pitch bundle
// shares.

#include "../../modulation/testing/FxFamilyChecks.h"

using namespace fxtest;

namespace
{
// The table is built on the first call and lives to the end of the program, so the reference stays
// valid and does not depend on the order in which globals are set up.
const std::vector<BundleRow>& bundles()
{
    // The last list of a row pairs a parameter's index, counted from 0 in the list before it, with
    // a value and the text expected for it. The values sit at the edges of steps: Color 0.8749
    // still shows 6 and 0.875 shows 7; Shift 0.999 gives int(24.975) - 12 = 12, while exactly 1.0
    // jumps to 24.
    static const std::vector<BundleRow> rows = {
        {"ModFx_02",
         "NEW PedalMonoPitch",
         "PMNP",
         1,
         1,
         1,
         1,
         {{"On/Off", "", Switch, 0.0f, "on"},
          {"Mode", "", Switch, 0.0f, "Guitar"},
          {"Tone", "", Knob, 0.01f, "8.000000"},
          {"Color", "", Selector, 7.0f, "4"},
          {"PedalPos", "", Knob, 0.01f, "0.000000"}},
         {{1, 1.0f, "Bass"}, {3, 0.124f, "0"}, {3, 0.875f, "7"}, {3, 0.8749f, "6"}}},
        {"ModFx_03",
         "NEW MonoPitch",
         "MNPT",
         1,
         1,
         1,
         1,
         {{"On/Off", "", Switch, 0.0f, "on"},
          {"Mode", "", Switch, 0.0f, "Bass"},
          {"Shift", "", Knob, 0.01f, "-7"},
          {"Fine", "cent", Knob, 0.01f, "0"},
          {"Tone", "", Knob, 0.01f, "4.000000"},
          {"Balance", "", Knob, 0.01f, "4.000000"}},
         // Fine shows the cents it plays: 0.7 plays and shows +10.
         {{1, 1.0f, "Guitar"}, {2, 1.0f, "24"}, {2, 0.5f, "0"}, {3, 0.0f, "-25"}, {3, 0.7f, "10"}, {3, 0.9f, "20"}}},
        {"ModFx_04",
         "NEW PedalPitch",
         "PMNP",
         1,
         1,
         1,
         1,
         {{"On/Off", "", Switch, 0.0f, "on"},
          {"Mode", "", Switch, 0.0f, "Guitar"},
          {"Tone", "", Knob, 0.01f, "8.000000"},
          {"Color", "", Selector, 7.0f, "4"},
          {"PedalPos", "", Knob, 0.01f, "0.000000"}},
         {{1, 1.0f, "Bass"}, {3, 0.124f, "0"}, {3, 0.875f, "7"}, {3, 1.0f, "7"}, {3, 0.8749f, "6"}}},
        {"ModFx_06",
         "NEW PitchShifter",
         "PTST",
         1,
         1,
         1,
         1,
         {{"On/Off", "", Switch, 0.0f, "on"},
          {"Shift", "", Knob, 1.0f, "12"},
          {"Fine", "cent", Knob, 1.0f, "0"},
          {"Tone", "", Knob, 1.0f, "2.500000"},
          {"Balance", "", Knob, 1.0f, "3.400000"}},
         {{1, 1.0f, "24"},
          {1, 0.999f, "12"},
          {1, 0.5f, "0"},
          {1, 0.05f, "-11"},
          {1, 0.0f, "-12"},
          {2, 0.0f, "-25"},
          {2, 1.0f, "25"}}},
    };
    return rows;
}
} // namespace

// Runs each parameterised FxBundle test once per row, so a further bundle needs only a row above.
// GoogleTest requires the names from bundleName to be unique within the suite.
INSTANTIATE_TEST_SUITE_P(Pitch, FxBundle, ::testing::ValuesIn(bundles()), bundleName);
