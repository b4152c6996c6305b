#pragma once

// Paths, the preference and version look-ups the host shares.
#include <juce_audio_devices/juce_audio_devices.h>
#include <juce_data_structures/juce_data_structures.h>

namespace KPMUtils
{
// <documents>/OVIX/KPM/setting/kpm_chunk.kck: the plug-in's saved state.
juce::File getChuknkFilePath();

// "PreferredBufferSize" of the application's settings, read afresh from
// the file each time; 512 when absent or not a number.
int getPreferredBufferSize();
// Written and flushed to the file at once.
void setPreferredBufferSize(int size);

// Our version text from the file's ELF note, read without loading the file;
// empty when the file has none.
juce::String getFileVersion(const juce::File& file);

// <install>/PlugIns/KPMPlugin.so beside the running <install>/bin/KPMHost.
juce::File getPluginPath();
// The install folder: the parent of the executable's folder.
juce::File getApplicationsParentPath();

// The settings file: $XDG_CONFIG_HOME (or ~/.config)/OVIX/KPM Plug-in Host.settings.
juce::PropertiesFile::Options settingsOptions();
juce::File settingsFile();
// The process's application properties on that file, made on first use.
juce::ApplicationProperties& applicationProperties();
// Deletes the application properties, flushing them.
void closeApplicationProperties();

// The buffer size to ask a device for, given the sizes it offers (ascending).
int chooseBufferSize(const juce::Array<int>& sizes, int preferred);
// The last of the names that contains the target; empty when none does.
juce::String lastNameContaining(const juce::StringArray& names, const juce::String& target);
// The MIDI input to open: the exact name, else the first whose upper-cased
// form contains the upper-cased target; -1 when none matches.
int chooseMidiInput(const juce::StringArray& names, const juce::String& target);
} // namespace KPMUtils
