#pragma once

#include <juce_graphics/juce_graphics.h>

#include <functional>
#include <vector>

// The pictures compiled into the editor. Each is known by its group (a
// namespace of the generated sources; empty for the free-standing cursors),
// its name and the format its suffix names; the symbol is "<name>_<ext>".
namespace artgen
{
struct EmbeddedPicture
{
    juce::String group;
    juce::String name;
    juce::String ext; // "png", "jpg" or "gif"
    int width = 0;
    int height = 0;
    std::function<void(juce::Graphics&, int width, int height)> paint;

    juce::String symbol() const { return name + "_" + ext; }
    juce::String relativePath() const { return (group.isEmpty() ? juce::String() : group + "/") + name + "." + ext; }
    juce::Image render() const;
};

using PictureList = std::vector<EmbeddedPicture>;

// Every embedded picture, in a fixed order.
const PictureList& embeddedPictures();
// The standalone host's pictures, in the order of its image indices.
const PictureList& hostPictures();

// The groups' contributions to the list.
void addShellArt(PictureList& list);    // layouts, tab bar, splash, patch panel, cursors
void addMeterArt(PictureList& list);    // VU section, signal strip, tuner
void addFloorArt(PictureList& list);    // floor, amplifier and cabinet panes
void addCatalogArt(PictureList& list);  // catalog pages and page buttons
void addAssignerArt(PictureList& list); // assignment panel and its dialogs

// The encoded bytes of a rendered picture in its suffix's format.
juce::MemoryBlock encodePicture(const EmbeddedPicture& picture, const juce::Image& image);
} // namespace artgen

namespace artgen
{
// The C++ source and header that compile the pictures written to dir in
// under their symbols: per group a namespace holding "<name>_<ext>" (the
// bytes) and "<name>_<ext>Size". Empty texts when a picture is missing.
std::pair<juce::String, juce::String> embeddedSources(const juce::File& dir, const juce::String& headerName);
std::pair<juce::String, juce::String> embeddedSources(const PictureList& pictures, const juce::File& dir,
                                                      const juce::String& headerName);
} // namespace artgen
