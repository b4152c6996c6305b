#pragma once

#include <juce_core/juce_core.h>

#include <memory>

// Path lookups over a parsed element tree. A plain path is a list of child
// names separated by slashes; a query path may add conditions to each step
// ("Ctrls/Ctrl,index=0") that choose among siblings of the same name.
class KXMLLib
{
public:
    static juce::XmlElement* search(juce::XmlElement* from, const juce::String& path);
    static juce::String searchGetString(juce::XmlElement* from, const juce::String& path);
    static int searchGetInt(juce::XmlElement* from, const juce::String& path, int defaultValue);

    static juce::XmlElement* searchQuery(juce::XmlElement* from, const juce::String& path);
    static juce::String searchQueryGetString(juce::XmlElement* from, const juce::String& path);
    static int searchQueryGetInt(juce::XmlElement* from, const juce::String& path, int defaultValue);

private:
    static bool _matchesConditions(const juce::XmlElement& element, const juce::StringArray& stepParts);
};

// One XML document, parsed on first use, with the KXMLLib queries on its root.
// A reader of a fixed file passes it as a File.
class KXMLDocument
{
public:
    // No document of the system comes near it; a larger file is not read.
    static constexpr std::size_t maxFileSize = (std::size_t)16 << 20;

    explicit KXMLDocument(const juce::String& text);
    explicit KXMLDocument(const juce::File& file);
    virtual ~KXMLDocument();

    juce::XmlElement* getRoot();

    juce::XmlElement* search(const juce::String& path);
    juce::String searchGetString(const juce::String& path);
    int searchGetInt(const juce::String& path, int defaultValue);

    juce::XmlElement* searchQuery(const juce::String& path);
    juce::String searchQueryGetString(const juce::String& path);
    int searchQueryGetInt(const juce::String& path, int defaultValue);

    // False for text that JUCE's parser would never finish: a processing
    // instruction after the prolog makes it loop for ever.
    static bool isSafeToParse(const juce::String& text);

private:
    juce::String documentText;
    juce::File documentFile;
    const bool fromFile;
    std::unique_ptr<juce::XmlDocument> document;
    std::unique_ptr<juce::XmlElement> root;

    JUCE_DECLARE_NON_COPYABLE(KXMLDocument)
};

// The effect record keeps its type name as 16-bit little-endian units; the
// rest of the engine uses 8-bit text. n is the capacity in characters (>= 1).
void win16bitascstr2mac8bitstr(char* dest, const char* src, int n);
void mac8bitstr2win16bitascstr(char* dest, const char* src, int n);
