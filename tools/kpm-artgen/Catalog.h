#pragma once

#include <juce_graphics/juce_graphics.h>

#include <string>
#include <vector>

// The suite's effect types as the editor presents them: the category tab
// each belongs to, its display name and its catalog explanation.
namespace artgen
{
enum class ModuleKind
{
    amplifier = 1,
    cabinet = 2,
    microphone = 3,
    ampModel = 4,
    effect = 5,
    fixedStage = 0
};

struct CatalogEntry
{
    const char* key;
    int category; // catalog tab 0..8
    const char* name;
    const char* explanation;
    juce::uint32 colour; // the faceplate's main colour
};

// Every type the catalog offers, in catalog order within each category.
const std::vector<CatalogEntry>& catalogEntries();

// The entry of a type (ignoring case, as the catalog looks keys up); null
// for types the catalog does not offer, such as the fixed stages.
const CatalogEntry* findCatalogEntry(const juce::String& key);

// The kind of a type, from its catalog category; fixed stages otherwise.
ModuleKind kindOf(const juce::String& key);

// The thumbnail size the catalog reserves for a type: the picture each
// type's description names as its thumbnail is made at this size.
juce::Point<int> thumbnailSize(ModuleKind kind);

// "KJ_catalog.xml": pages 0 to 98, each tab's range a thumbnail page
// followed by the tab's types, one page each while pages last.
std::unique_ptr<juce::XmlElement> buildCatalog();

// "Kpm_combi.xml": the partners the amplifier model takes when one of its
// parts is dropped from the catalog.
std::unique_ptr<juce::XmlElement> buildCombinations();
} // namespace artgen
