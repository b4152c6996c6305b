#pragma once

#include <string>
#include <vector>

// What the editor data of one module type is made from: the module's own
// answers, read from its bundle the way the engine reads them.
namespace artgen
{
struct ParameterInfo
{
    std::string name;
    std::string label;
    // The highest integer step, by the engine's rule: integer range, else
    // the float step, else 1 for a switch; 300 without step information.
    int steps = 300;
    bool isSwitch = false; // the properties record's switch flag
    // The value the module starts with, 0..1.
    float value = 0.0f;
    // The module's setTime moves this parameter (tap tempo and typed times).
    bool takesTime = false;
};

struct ModuleInfo
{
    std::string type;
    int inJacks = 1;
    int outJacks = 1;
    std::vector<ParameterInfo> parameters;
};

// The engine's float-to-step rule: for a switch 1 only at 1.0; otherwise
// value x (steps + 1), truncated after adding 0.1, within 0..steps.
int stepOf(const ParameterInfo& p, float value);

// Steps of a properties record as the engine's wrapper derives them.
int stepsOf(int flags, int minInteger, int maxInteger, float smallStep);

// Opens "<folder>/<type>.kpm" and reads the module; false with a reason when
// the bundle cannot be opened or creates no module.
bool probeModule(const std::string& folder, const std::string& type, ModuleInfo& info, std::string& error);
} // namespace artgen
