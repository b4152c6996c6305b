# One static JUCE library that the engine, the plug-in, the host and their
# tests share, so JUCE is compiled once per build tree.
add_library(kpm_juce STATIC)
target_link_libraries(kpm_juce
    PRIVATE
        juce::juce_core juce::juce_events juce::juce_data_structures
        juce::juce_graphics juce::juce_gui_basics
        juce::juce_audio_basics juce::juce_audio_formats juce::juce_audio_processors
        juce::pkgconfig_JUCE_IMG_LINUX_DEPS
    PUBLIC
        juce::juce_recommended_config_flags kpm_sanitize)
target_compile_definitions(kpm_juce PUBLIC
    JUCE_WEB_BROWSER=0 JUCE_USE_CURL=0 JUCE_USE_FLAC=0 JUCE_USE_OGGVORBIS=0
    JUCE_PLUGINHOST_VST=1 JUCE_PLUGINHOST_VST3=0 JUCE_PLUGINHOST_LADSPA=0 JUCE_PLUGINHOST_LV2=0
    JUCE_STANDALONE_APPLICATION=0 JUCE_DISPLAY_SPLASH_SCREEN=0 JUCE_MODAL_LOOPS_PERMITTED=1
    JUCE_GLOBAL_MODULE_SETTINGS_INCLUDED=1 JUCE_SILENCE_XCODE_15_LINKER_WARNING=1)
target_include_directories(kpm_juce INTERFACE
    $<TARGET_PROPERTY:kpm_juce,INCLUDE_DIRECTORIES>)
target_compile_definitions(kpm_juce INTERFACE
    $<TARGET_PROPERTY:kpm_juce,COMPILE_DEFINITIONS>)
target_link_libraries(kpm_juce PRIVATE kpm_vst2_abi)
set_target_properties(kpm_juce PROPERTIES POSITION_INDEPENDENT_CODE ON)

# The standalone host's JUCE: also the audio devices (ALSA, JACK), the audio
# utilities and the extra GUI classes. A library of its own, so the plug-in
# never carries a device layer.
add_library(kpm_juce_host STATIC)
target_link_libraries(kpm_juce_host
    PRIVATE
        juce::juce_core juce::juce_events juce::juce_data_structures
        juce::juce_graphics juce::juce_gui_basics juce::juce_gui_extra
        juce::juce_audio_basics juce::juce_audio_formats juce::juce_audio_processors
        juce::juce_audio_devices juce::juce_audio_utils
        juce::pkgconfig_JUCE_IMG_LINUX_DEPS
    PUBLIC
        juce::juce_recommended_config_flags kpm_sanitize)
target_compile_definitions(kpm_juce_host PUBLIC
    JUCE_WEB_BROWSER=0 JUCE_USE_CURL=0 JUCE_USE_FLAC=0 JUCE_USE_OGGVORBIS=0
    JUCE_PLUGINHOST_VST=1 JUCE_PLUGINHOST_VST3=0 JUCE_PLUGINHOST_LADSPA=0 JUCE_PLUGINHOST_LV2=0
    JUCE_JACK=1 JUCE_ALSA=1 JUCE_JACK_CLIENT_NAME="KPMHost"
    JUCE_STANDALONE_APPLICATION=1 JUCE_DISPLAY_SPLASH_SCREEN=0 JUCE_MODAL_LOOPS_PERMITTED=1
    JUCE_GLOBAL_MODULE_SETTINGS_INCLUDED=1 JUCE_SILENCE_XCODE_15_LINKER_WARNING=1)
target_include_directories(kpm_juce_host INTERFACE
    $<TARGET_PROPERTY:kpm_juce_host,INCLUDE_DIRECTORIES>)
target_compile_definitions(kpm_juce_host INTERFACE
    $<TARGET_PROPERTY:kpm_juce_host,COMPILE_DEFINITIONS>)
target_link_libraries(kpm_juce_host PRIVATE kpm_vst2_abi)
# The host answers the hosted plug-in's general requests itself: JUCE's VST
# hosting is compiled with the host's hook on the plug-in's main entry.
target_sources(kpm_juce_host PRIVATE ${PROJECT_SOURCE_DIR}/host/KPMHostCallback.cpp)
target_compile_options(kpm_juce_host PRIVATE -include ${PROJECT_SOURCE_DIR}/host/KPMHostCallback.h)
find_library(KPM_ALSA_LIBRARY asound REQUIRED)
target_link_libraries(kpm_juce_host PUBLIC ${KPM_ALSA_LIBRARY} dl)
