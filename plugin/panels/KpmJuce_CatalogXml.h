#pragma once

#include "KXMLLib.h"

#include <juce_graphics/juce_graphics.h>

// The font of a catalog text: the size as written in the file (the drawn
// height is five thirds of it) and the family name.
struct KpmJuce_FontAttribute
{
    int size = 14;
    juce::String family;
};

// The catalog file "KJ_catalog.xml": its page elements are the children of
// the root's first child, walked one after the other. The file is parsed on
// the first FirstPage() and kept until the reader is destroyed.
class KpmJuce_CatalogXml : public KXMLDocument
{
public:
    static const juce::String STR_CATALOG_XMLFILE;

    // The catalog of the resources folder.
    KpmJuce_CatalogXml();
    // Another catalog file (a fixture of the tests).
    explicit KpmJuce_CatalogXml(const juce::File& file);

    juce::XmlElement* FirstPage();
    juce::XmlElement* NextPage();
    bool IsCurrentPageThumbnail() const;

    static juce::Rectangle<int> GetArea(const juce::XmlElement* element);
    static KpmJuce_FontAttribute GetFontAttribute(const juce::XmlElement* element);

    // Every number of the file: the leading decimal integer of the text,
    // held to the 32-bit range; 0 for a text without one.
    static int ParseNumber(const juce::String& text);
    static int GetNumber(const juce::XmlElement* element, const char* attribute);
    // The text of the first child element of that tag; empty without one.
    static juce::String GetChildText(const juce::XmlElement* element, const char* tag);
    static bool IsThumbnailPage(const juce::XmlElement* page);
    // The element itself or the first element after it that is not text.
    static juce::XmlElement* SkipText(juce::XmlElement* element);

private:
    bool ready = false;
    juce::XmlElement* current = nullptr;
};
