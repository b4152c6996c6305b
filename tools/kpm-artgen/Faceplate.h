#pragma once

#include "Catalog.h"
#include "ModuleProbe.h"

#include <juce_graphics/juce_graphics.h>

#include <vector>

// The editor description of one module type ("EfxType.xml") and the
// pictures it names, laid out from what the module reports.
namespace artgen
{
struct ControlSpec
{
    int index = 0;
    int prm = 0;
    juce::String type; // empty: a description the engine makes no control of
    juce::String img;  // "Common:<set>" or a picture of the type's own
    int max = -1;      // frame count, -1 for the control's default
    juce::Rectangle<int> bounds;
    juce::Point<int> centre;
    bool onIfNotMin = false;
    bool initWhenClick = false;
    int slWidth = 0, slHeight = 0;
    int dispMin = 0;    // written when not 0
    juce::String label; // printed on the faceplate under the control
    int labelY = -1;    // top of the label; -1: right under the control
    bool editable = true;
};

struct Description
{
    juce::String type;
    ModuleKind kind = ModuleKind::effect;
    int width = 0, height = 0;
    juce::String thumb, background; // picture names in the archive's "resource" folder
    std::vector<juce::Point<int>> inJacks, outJacks;
    juce::Rectangle<int> zoom; // x names the centre
    bool hasSendReturn = false;
    juce::Point<int> send, ret;
    bool isCabinet = false;
    juce::Point<int> cabinetInRoom;
    juce::Rectangle<int> cabinetCentre;
    std::vector<ControlSpec> controls;
};

struct NamedPicture
{
    juce::String name; // file name in "resource", with its suffix
    juce::Image image;
};

struct ModuleResources
{
    Description description;
    std::vector<NamedPicture> pictures;
};

// The jack line of the floor image and the pixels above and below it that
// a drawable may use; jack 1 stands this far below jack 0.
inline constexpr int kJackLine = 233;
inline constexpr int kFloorImageHeight = 668;
inline constexpr int kJackPitch = 184;
inline constexpr int kJackWidth = 34;
inline constexpr int kJackHeight = 78;

// The cabinet room: descriptions give cabinets in a room this wide, which the
// cabinet pane draws into its 912-pixel picture.
inline constexpr int kRoomWidth = 256;
inline constexpr int kRoomPictureWidth = 912;
inline constexpr int kRoomPictureHeight = 383;
inline constexpr int kCabinetPaneWidth = 383;
inline constexpr int kCabinetPaneHeight = 161;
inline constexpr int kAmpPaneWidth = 554;
inline constexpr int kAmpPaneHeight = 208;

ModuleResources buildModuleResources(const ModuleInfo& info);
ModuleResources buildAmpModelResources();

std::unique_ptr<juce::XmlElement> toXml(const Description& d);
} // namespace artgen
