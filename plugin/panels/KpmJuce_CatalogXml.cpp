/*
 * Walks the pages of the catalog's XML tree and turns attributes and text into numbers,
 * rectangles, fonts and strings. FirstPage() sets the shared cursor, NextPage() moves it on and
 * IsCurrentPageThumbnail() looks at it, so a walk starts with FirstPage() and ends at the first
 * null. The static helpers that take an element accept null, so the result of a failed lookup can
 * be passed straight on.
 */
#include "KpmJuce_CatalogXml.h"

#include "AppInfo.h"

#include <limits>

const juce::String KpmJuce_CatalogXml::STR_CATALOG_XMLFILE = "KJ_catalog.xml";

juce::XmlElement* KpmJuce_CatalogXml::SkipText(juce::XmlElement* e)
{
    while (e != nullptr && e->isTextElement())
        e = e->getNextElement();
    return e;
}

KpmJuce_CatalogXml::KpmJuce_CatalogXml()
    : KpmJuce_CatalogXml(
          juce::File(AppInfo::getResourcePath() + juce::File::getSeparatorString() + STR_CATALOG_XMLFILE))
{
}

KpmJuce_CatalogXml::KpmJuce_CatalogXml(const juce::File& file)
    : KXMLDocument(file)
    , ready(true)
{
}

juce::XmlElement* KpmJuce_CatalogXml::FirstPage()
{
    // Cleared first, so a failed start leaves no page of an earlier walk behind.
    current = nullptr;
    if (!ready)
        return nullptr;
    auto* root = getRoot();
    if (root == nullptr)
    {
        juce::Logger::writeToLog("Failed read Xml file.");
        return nullptr;
    }
    // A root without pages gives null just as an unreadable file does, but without the log line.
    auto* pages = SkipText(root->getFirstChildElement());
    current = pages != nullptr ? SkipText(pages->getFirstChildElement()) : nullptr;
    return current;
}

juce::XmlElement* KpmJuce_CatalogXml::NextPage()
{
    // With no current page the cursor is put on the first page and then moved past it, so the
    // result is the second one.
    if (current == nullptr && FirstPage() == nullptr)
        return nullptr;
    current = SkipText(current->getNextElement());
    return current;
}

bool KpmJuce_CatalogXml::IsCurrentPageThumbnail() const { return IsThumbnailPage(current); }

bool KpmJuce_CatalogXml::IsThumbnailPage(const juce::XmlElement* page)
{
    // Exactly "true": "True" or "yes" make a normal page.
    return page != nullptr && page->getStringAttribute("thumbnail") == "true";
}

int KpmJuce_CatalogXml::ParseNumber(const juce::String& text)
{
    auto p = text.getCharPointer();
    while (p.isWhitespace())
        ++p;
    bool negative = false;
    if (*p == '-' || *p == '+')
    {
        negative = *p == '-';
        ++p;
    }
    // Accumulated in 64 bits and held at the 32-bit limits, so a huge number
    // never overflows.
    constexpr long long limit = static_cast<long long>(std::numeric_limits<int>::max()) + 1;
    // The limit is 2147483648, one above the largest int, so that a minus sign can still reach the
    // smallest int; the positive side gives up that one at the end. "-12px" gives -12, "4.9" gives
    // 4 and "abc" gives 0.
    long long value = 0;
    for (; *p >= '0' && *p <= '9'; ++p)
        value = std::min(limit, value * 10 + (*p - '0'));
    if (negative)
        return static_cast<int>(-value);
    return static_cast<int>(std::min(value, limit - 1));
}

int KpmJuce_CatalogXml::GetNumber(const juce::XmlElement* element, const char* attribute)
{
    return element != nullptr ? ParseNumber(element->getStringAttribute(attribute)) : 0;
}

juce::String KpmJuce_CatalogXml::GetChildText(const juce::XmlElement* element, const char* tag)
{
    auto* child = element != nullptr ? element->getChildByName(tag) : nullptr;
    return child != nullptr ? child->getAllSubText() : juce::String();
}

juce::Rectangle<int> KpmJuce_CatalogXml::GetArea(const juce::XmlElement* element)
{
    return {GetNumber(element, "x"), GetNumber(element, "y"), GetNumber(element, "width"),
            GetNumber(element, "height")};
}

KpmJuce_FontAttribute KpmJuce_CatalogXml::GetFontAttribute(const juce::XmlElement* element)
{
    KpmJuce_FontAttribute font;
    if (element != nullptr)
    {
        // An element without a fontsize gets 0; the preset 14 stays just for a null element.
        font.size = GetNumber(element, "fontsize");
        font.family = element->getStringAttribute("fontfamily");
    }
    return font;
}
