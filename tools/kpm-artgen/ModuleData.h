#pragma once

#include "Faceplate.h"

#include <juce_core/juce_core.h>

// Writes the editor data into the staged resources folder, next to the
// bundles: "<Type>.krc" for each bundle, "Common.krc", "AmpMdl.krc",
// "KJ_catalog.xml" and "Kpm_combi.xml".
namespace artgen
{
// Writes beside the target and renames over it, so an interrupted build
// never leaves a half-written file under the final name.
bool writeReplacing(const juce::File& target, const void* data, size_t size);

// Packs the pictures and description into "<folder>/<type>.krc".
bool writeArchive(const juce::File& folder, const juce::String& type, const ModuleResources& resources,
                  juce::String& error);

// "Common.krc": the control frames every description names as "Common:".
bool writeCommonArchive(const juce::File& folder, juce::String& error);

// The whole editor data of a resources folder; reasons for failures are
// added to errors. True when everything was written.
bool writeEditorData(const juce::File& resources, juce::StringArray& errors);

// The bundle types in a resources folder, sorted.
juce::StringArray bundleTypes(const juce::File& resources);
} // namespace artgen
