// The modulation bundles against the checks every modulation and pitch
// bundle shares.

#include "FxFamilyChecks.h"

using namespace fxtest;

namespace
{
// The last list in a row points back into its parameter list by zero-based position, with On/Off
// at 0. In the Ensemble row, {2, 0.0f, "0.100000"} therefore means Rate, which reads 0.100000 at
// value 0 and 10.00000 at 1. Adding or moving a parameter means renumbering that last list too.
const std::vector<BundleRow>& bundles()
{
    // Built on the first call, so the table exists whenever test registration asks for it,
    // whatever the order of static initialisation. Knob texts are eight characters wide, point
    // included: 5 is 5.000000 and 10 is 10.00000.
    static const std::vector<BundleRow> rows = {
        {"Step",
         "Step",
         "STEP",
         1,
         1,
         1,
         1,
         {{"On/Off", "", Switch, 0.0f, "on"},
          {"Depth", "", Knob, 0.01f, "8.210000"},
          {"Rate", "Hz", Knob, 0.01f, "7.260000"},
          {"Reso", "", Knob, 0.01f, "8.500000"},
          {"Mix", "", Knob, 0.01f, "5.000000"},
          {"BPM Sync", "", Switch, 0.0f, "off"},
          {"Sync", "", Selector, 27.0f, "8"}},
         {{6, 0.0f, "32"}, {6, 1.0f, "4*20"}, {6, 0.5f, "4*7"}, {6, 0.25f, "4"}, {5, 1.0f, "on"}}},
        {"ModFx_01",
         "CE1",
         "CHRS",
         1,
         1,
         1,
         1,
         {{"On/Off", "", Switch, 0.0f, "on"},
          {"level", "", Knob, 0.01f, "10.00000"},
          {"intense", "", Knob, 0.01f, "4.000000"},
          {"depth", "", Knob, 0.01f, "5.000000"},
          {"rate", "Hz", Knob, 0.01f, "3.299999"},
          {"Cho/Vib", "", Switch, 0.0f, "Chorus"}},
         {{4, 0.0f, "2.860980"}, {4, 1.0f, "10.82499"}, {5, 0.5f, "Vibrato"}, {5, 0.0f, "Vibrato"}}},
        {"Ensemble",
         "NEW Ensemble",
         "ENSM",
         1,
         2,
         1,
         2,
         {{"On/Off", "", Switch, 0.0f, "on"},
          {"Depth", "", Knob, 0.01f, "3.400000"},
          {"Rate", "Hz", Knob, 0.01f, "1.499999"},
          {"Mix", "", Knob, 0.01f, "5.000000"},
          {"Feedback", "", NoRecord, 0.0f, "0.000000"}},
         {{2, 0.0f, "0.100000"}, {2, 1.0f, "10.00000"}, {4, 1.0f, "10.00000"}}},
        {"ModFx_05",
         "Ring Mod",
         "RGMD",
         1,
         1,
         1,
         1,
         {{"On/Off", "", Switch, 0.0f, "on"},
          {"Freq", "Hz", Knob, 1.0f, "1674.224"},
          {"Balance", "", Knob, 1.0f, "5.000000"},
          {"Tone", "", Knob, 1.0f, "2.500000"},
          {"Level", "", Knob, 1.0f, "7.959182"}},
         {{1, 0.5f, "1067.000"}, {1, 0.0f, "41.00000"}, {1, 1.0f, "2093.000"}, {2, 1.0f, "10.00000"}}},
    };
    return rows;
}
} // namespace

// Runs the parameterised tests of FxBundle once per row. GoogleTest needs the names that
// bundleName returns to be unique, so two rows must not yield the same one.
INSTANTIATE_TEST_SUITE_P(Modulation, FxBundle, ::testing::ValuesIn(bundles()), bundleName);
