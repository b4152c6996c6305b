/*
 * Loads the combination file into a flat list of records and finds them by key. The constructor
 * reads the three sets through the inherited getRoot, and nothing is added afterwards, so lookups
 * work on a fixed list. A missing file or set adds no records. The shared reader is made and
 * deleted under singletonLock.
 */
#include "KpmJuce_CombiXml.h"

#include "AppInfo.h"

const juce::String KpmJuce_CombiXml::STR_COMBI_XMLFILE = "Kpm_combi.xml";
juce::CriticalSection KpmJuce_CombiXml::singletonLock;
KpmJuce_CombiXml* KpmJuce_CombiXml::instance = nullptr;
// Guarded by singletonLock. That lock is re-entrant, so it does not stop a nested call on the same
// thread; this flag does.
bool KpmJuce_CombiXml::creating = false;

namespace
{
// The element's own text: its direct text children as written, without the
// text of its child elements and untrimmed, so " Amp" is not "Amp".
juce::String ownText(const juce::XmlElement& element)
{
    juce::String text;
    for (auto* child = element.getFirstChildElement(); child != nullptr; child = child->getNextElement())
        if (child->isTextElement())
            text += child->getText();
    return text;
}

// A missing child and an empty one both give an empty string.
juce::String childText(const juce::XmlElement& element, const char* tag)
{
    auto* child = element.getChildByName(tag);
    return child != nullptr ? ownText(*child) : juce::String();
}
} // namespace

KpmJuce_CombiXml* KpmJuce_CombiXml::getInstance()
{
    const juce::ScopedLock sl(singletonLock);
    // A call made while the reader is being built gets none rather than a
    // second reader.
    if (instance == nullptr && !creating)
    {
        creating = true;
        instance = new KpmJuce_CombiXml();
        creating = false;
    }
    return instance;
}

void KpmJuce_CombiXml::deleteInstance()
{
    const juce::ScopedLock sl(singletonLock);
    // Records obtained from GetCombiData are freed here too, so no caller may still hold one.
    delete instance;
    instance = nullptr;
}

KpmJuce_CombiXml::KpmJuce_CombiXml()
    : KpmJuce_CombiXml(juce::File(AppInfo::getResourcePath() + juce::File::getSeparatorString() + STR_COMBI_XMLFILE))
{
}

KpmJuce_CombiXml::KpmJuce_CombiXml(const juce::File& file)
    : KXMLDocument(file)
{
    // The order of these calls decides which record GetCombiData finds when one key occurs in
    // several sets.
    readSet("amp_set", "amp");
    readSet("mic_set", "mic");
    readSet("cabi_set", "cabi");
}

KpmJuce_CombiXml::~KpmJuce_CombiXml() = default;

void KpmJuce_CombiXml::readSet(const char* setTag, const char* itemTag)
{
    auto* root = getRoot();
    auto* set = root != nullptr ? root->getChildByName(setTag) : nullptr;
    if (set == nullptr)
        return;
    const juce::String tag(itemTag);
    for (auto* e = set->getFirstChildElement(); e != nullptr; e = e->getNextElement())
    {
        if (!e->hasTagName(tag))
            continue;
        auto record = std::make_unique<CombiData>();
        record->key = ownText(*e);
        if (tag == "amp")
        {
            record->cabinet = childText(*e, "cabi");
            record->microphone = childText(*e, "mic");
            record->amplifier = record->key;
        }
        else if (tag == "mic")
        {
            // amplifier stays empty here and for cabinets, since only amplifier records name one.
            record->cabinet = childText(*e, "cabi");
            record->microphone = record->key;
        }
        else
        {
            record->cabinet = record->key;
            record->microphone = childText(*e, "mic");
        }
        records.push_back(std::move(record));
    }
}

// The comparison is exact, including case and spaces. The returned pointer stays valid as long as
// the reader.
const CombiData* KpmJuce_CombiXml::GetCombiData(const juce::String& key) const
{
    for (const auto& r : records)
        if (r->key == key)
            return r.get();
    return nullptr;
}
