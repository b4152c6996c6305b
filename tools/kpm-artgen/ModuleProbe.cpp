/*
 * Loads a module from its bundle and records its jacks and parameters in a ModuleInfo. probeModule
 * sets the module up, reads each parameter's properties and starting value, then changes the time
 * to see which values react. stepsOf derives the step count stored there, and stepOf uses that
 * count to map a value to a step.
 */
#include "ModuleProbe.h"

#include "ModuleHarness.h"

#include <cmath>
#include <cstring>

namespace artgen
{
// An integer range wins over a float step, and that over a switch. A result of 0 becomes 300. A
// float step of 0.25 gives 4; inverses beyond a million either way count as 0, which also keeps
// the cast within int.
int stepsOf(int flags, int minInteger, int maxInteger, float smallStep)
{
    int steps = 0;
    if ((flags & kVstParameterUsesIntegerMinMax) != 0)
        steps = maxInteger - minInteger;
    else if ((flags & kVstParameterUsesFloatStep) != 0)
    {
        if (smallStep != 0.0f && std::isfinite(smallStep))
        {
            const double inverse = std::trunc(1.0 / (double)smallStep);
            steps = inverse > 1.0e6 || inverse < -1.0e6 ? 0 : (int)inverse;
        }
    }
    else if ((flags & kVstParameterIsSwitch) != 0)
        steps = 1;
    return steps == 0 ? 300 : steps;
}

// Splits 0 to 1 into steps + 1 equal parts; the 0.1 lifts values just below a boundary. With 4
// steps, 0.5 gives 2.6 and so 2, while 1.0 gives 5.1 and is held at 4.
int stepOf(const ParameterInfo& p, float value)
{
    if (p.isSwitch)
        return value >= 1.0f ? 1 : 0;
    const int n = p.steps + 1;
    const int r = (int)std::trunc(value * (float)n + 0.1f);
    return r < 0 ? 0 : (r >= n ? p.steps : r);
}

bool probeModule(const std::string& folder, const std::string& type, ModuleInfo& info, std::string& error)
{
    kpmtest::Bundle bundle(folder + "/" + type + ".kpm");
    if (!bundle.isOpen())
    {
        error = bundle.error();
        return false;
    }
    kpmtest::ScriptedHost host;
    auto module = kpmtest::Module::create(bundle.getinterface() != nullptr ? bundle.getinterface() : bundle.ktypeif());
    if (module == nullptr || module->object == nullptr)
    {
        error = "the bundle creates no module";
        return false;
    }
    module->setup(512, 44100.0f);

    info = {};
    info.type = type;
    info.inJacks = module->object->getNumOfInJacks();
    info.outJacks = module->object->getNumOfOutJacks();
    const int count = module->numParams;
    std::vector<float> before((size_t)count);
    for (int i = 0; i < count; ++i)
    {
        ParameterInfo p;
        p.name = module->paramName(i);
        p.label = module->paramLabel(i);
        // The engine's records are packed to two bytes: copy the VST part out
        // before reading its four-byte fields.
        VstParameterProperties vst;
        std::memcpy(&vst, &module->properties[(size_t)i], sizeof(vst));
        if (module->propertiesAnswers[(size_t)i] != 0)
        {
            p.steps = stepsOf(vst.flags, vst.minInteger, vst.maxInteger, vst.smallStepFloat);
            p.isSwitch = (vst.flags & kVstParameterIsSwitch) != 0;
        }
        before[(size_t)i] = module->object->getParameter(i);
        p.value = before[(size_t)i];
        info.parameters.push_back(p);
    }

    // A module that takes a time shows it in some parameter: give it one that
    // no default holds and see which parameter follows.
    module->object->setTime(0.3719f);
    // The starting values were read before setTime, so any difference comes after it. Several
    // parameters may be marked.
    for (int i = 0; i < count; ++i)
        if (module->object->getParameter(i) != before[(size_t)i])
            info.parameters[(size_t)i].takesTime = true;
    return true;
}
} // namespace artgen
