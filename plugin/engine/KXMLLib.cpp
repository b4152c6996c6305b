/*
 * Looks up elements in an XML tree by slash-separated paths, and converts text between 8-bit and
 * 16-bit characters. The static lookups split the path and go down one level per step, each step
 * starting from the element the last one found. KXMLDocument puts a lazy load in front of them:
 * its queries go through getRoot, which takes the given text or reads the file, checks it with
 * isSafeToParse, parses it and keeps the tree. Elements handed out belong to that tree and live no
 * longer than the document object.
 */
#include "KXMLLib.h"

#include "KFileAccess.h"
#include "KPMSplitString.h"

namespace
{
// XML names are case-sensitive; JUCE's own lookup by tag name is not.
juce::XmlElement* nextChildNamed(juce::XmlElement* child, const juce::String& name)
{
    // The test starts with child itself, so a caller looking for the next match must pass the
    // element after the current one.
    while (child != nullptr && (child->isTextElement() || child->getTagName() != name))
        child = child->getNextElement();

    return child;
}

juce::XmlElement* firstChildNamed(juce::XmlElement& parent, const juce::String& name)
{
    return nextChildNamed(parent.getFirstChildElement(), name);
}
} // namespace

// Takes the first match at each step and never goes back: for "a/b", a second "a" is not tried
// when the first holds no "b". A leading, trailing or doubled slash makes an empty step, which
// matches no element, so the result is null.
juce::XmlElement* KXMLLib::search(juce::XmlElement* from, const juce::String& path)
{
    juce::StringArray steps;
    KPMUtilities::SplitString(steps, path, '/');

    for (const auto& step : steps)
    {
        if (from == nullptr)
            break;

        from = firstChildNamed(*from, step);
    }

    return from;
}

juce::String KXMLLib::searchGetString(juce::XmlElement* from, const juce::String& path)
{
    if (auto* element = search(from, path))
        return element->getAllSubText();

    return {};
}

// defaultValue stands in for a missing element only; an element whose text is not a number gives
// 0.
int KXMLLib::searchGetInt(juce::XmlElement* from, const juce::String& path, int defaultValue)
{
    if (auto* element = search(from, path))
        return element->getAllSubText().getIntValue();

    return defaultValue;
}

bool KXMLLib::_matchesConditions(const juce::XmlElement& element, const juce::StringArray& stepParts)
{
    // Part 0 is the tag name, so conditions start at 1. Values are compared as text: "index=0"
    // does not match an attribute written "00".
    for (int i = 1; i < stepParts.size(); ++i)
    {
        juce::StringArray condition;
        KPMUtilities::SplitString(condition, stepParts[i], '=');

        // A condition that is not "name=value", or names an attribute the
        // element lacks, does not reject it.
        if (condition.size() != 2 || !element.hasAttribute(condition[0]))
            continue;

        if (element.getStringAttribute(condition[0]) != condition[1])
            return false;
    }

    return true;
}

juce::XmlElement* KXMLLib::searchQuery(juce::XmlElement* from, const juce::String& path)
{
    juce::StringArray steps;
    KPMUtilities::SplitString(steps, path, '/');

    for (const auto& step : steps)
    {
        if (from == nullptr)
            break;

        juce::StringArray parts;
        KPMUtilities::SplitString(parts, step, ',');
        // SplitString adds a piece even for empty text, so parts[0] exists.
        const auto& name = parts[0];

        auto* child = firstChildNamed(*from, name);

        // For the step "Ctrl,index=0" this passes over the Ctrl siblings whose index is present
        // and differs from "0", and stops at the first other one.
        while (child != nullptr && !_matchesConditions(*child, parts))
            child = nextChildNamed(child->getNextElement(), name);

        from = child;
    }

    return from;
}

juce::String KXMLLib::searchQueryGetString(juce::XmlElement* from, const juce::String& path)
{
    if (auto* element = searchQuery(from, path))
        return element->getAllSubText();

    return {};
}

int KXMLLib::searchQueryGetInt(juce::XmlElement* from, const juce::String& path, int defaultValue)
{
    if (auto* element = searchQuery(from, path))
        return element->getAllSubText().getIntValue();

    return defaultValue;
}

//==============================================================================
KXMLDocument::KXMLDocument(const juce::String& text)
    : documentText(text)
    , fromFile(false)
{
}

KXMLDocument::KXMLDocument(const juce::File& file)
    : documentFile(file)
    , fromFile(true)
{
}

KXMLDocument::~KXMLDocument()
{
    root.reset();
    document.reset();
}

bool KXMLDocument::isSafeToParse(const juce::String& text)
{
    auto p = text.getCharPointer();

    // The prolog may hold the declaration, other instructions and comments.
    for (;;)
    {
        p = p.findEndOfWhitespace();
        const bool instruction = p.compareUpTo(juce::CharPointer_ASCII("<?"), 2) == 0;
        const bool comment = p.compareUpTo(juce::CharPointer_ASCII("<!--"), 4) == 0;

        if (!instruction && !comment)
            break;

        const auto end = p.indexOf(juce::CharPointer_ASCII(instruction ? "?>" : "-->"));

        if (end < 0)
            return true; // the parser stops at the unterminated prolog

        // end counts characters from p, so adding the length of the closing mark lands just behind
        // it.
        p += end + (instruction ? 2 : 3);
    }

    // This is a plain text search, so a "<?" inside a later comment or CDATA section is refused as
    // well.
    return p.indexOf(juce::CharPointer_ASCII("<?")) < 0;
}

// A failed read, check or parse leaves root null, so the next call starts over. Once root is set,
// later changes to the file are not seen.
juce::XmlElement* KXMLDocument::getRoot()
{
    if (root != nullptr)
        return root.get();

    // The file is read here rather than by the parser, so its text is checked
    // first and no external entity can pull in another file.
    auto text = documentText;

    if (fromFile)
    {
        juce::MemoryBlock bytes;

        if (KFileAccess::readUserFile(documentFile, maxFileSize, bytes) != KFileAccess::ReadStatus::ok)
            return nullptr;

        // The stream reads from bytes without copying them, so bytes must outlive it.
        juce::MemoryInputStream in(bytes, false);
        text = in.readEntireStreamAsString();
    }

    if (!isSafeToParse(text))
        return nullptr;

    document = std::make_unique<juce::XmlDocument>(text);
    root = document->getDocumentElement(false);
    return root.get();
}

juce::XmlElement* KXMLDocument::search(const juce::String& path) { return KXMLLib::search(getRoot(), path); }

juce::String KXMLDocument::searchGetString(const juce::String& path)
{
    return KXMLLib::searchGetString(getRoot(), path);
}

int KXMLDocument::searchGetInt(const juce::String& path, int defaultValue)
{
    return KXMLLib::searchGetInt(getRoot(), path, defaultValue);
}

juce::XmlElement* KXMLDocument::searchQuery(const juce::String& path) { return KXMLLib::searchQuery(getRoot(), path); }

juce::String KXMLDocument::searchQueryGetString(const juce::String& path)
{
    return KXMLLib::searchQueryGetString(getRoot(), path);
}

int KXMLDocument::searchQueryGetInt(const juce::String& path, int defaultValue)
{
    return KXMLLib::searchQueryGetInt(getRoot(), path, defaultValue);
}

//==============================================================================
void win16bitascstr2mac8bitstr(char* dest, const char* src, int n)
{
    for (int i = 0; i < n; ++i)
    {
        const char low = src[2 * i];
        dest[i] = low;

        // Only a unit with both bytes zero ends the text; the high byte is otherwise dropped.
        if (low == 0 && src[2 * i + 1] == 0)
            return;
    }

    // No terminator came within n units, so the last character gives way to one: with n = 4,
    // "Clean" arrives as "Cle".
    if (n > 0)
        dest[n - 1] = 0;
}

// dest needs room for 2 * n bytes. What lies behind the terminator keeps its old content.
void mac8bitstr2win16bitascstr(char* dest, const char* src, int n)
{
    for (int i = 0; i < n; ++i)
    {
        dest[2 * i] = src[i];
        dest[2 * i + 1] = 0;

        if (src[i] == 0)
            return;
    }

    if (n > 0)
    {
        dest[2 * (n - 1)] = 0;
        dest[2 * (n - 1) + 1] = 0;
    }
}
