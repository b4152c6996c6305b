#pragma once

// The names the host looks for among the system's devices.
namespace KPMConst
{
// Matched as a substring of the audio device names.
constexpr const char* TargetAudioDeviceName = "OVIX Q7vK3.8v Audio";
constexpr const char* TargetMIDIDeviceName = "Ovix Q7vK3.8v MIDI";
// The audio device types whose devices are listed, in order of preference:
// a running JACK server's clients, then the ALSA cards.
constexpr const char* TargetDeviceType = "JACK";
constexpr const char* FallbackDeviceType = "ALSA";
// Never offered: the machine's own output is no place for the interface's signal.
constexpr const char* BuiltInOutputName = "Built-in Output";
} // namespace KPMConst
