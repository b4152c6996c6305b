#pragma once

#include "KXMLLib.h"

#include <memory>
#include <vector>

// The partners of one amplifier, cabinet or microphone type.
struct CombiData
{
    juce::String key;
    juce::String cabinet;
    juce::String microphone;
    juce::String amplifier;
};

// The combination file "Kpm_combi.xml": which cabinet and microphone go with
// each amplifier, which cabinet with each microphone and which microphone
// with each cabinet. One reader per process, made by the first drop that
// needs it and deleted with the last plug-in instance.
class KpmJuce_CombiXml : public KXMLDocument
{
public:
    static const juce::String STR_COMBI_XMLFILE;

    static KpmJuce_CombiXml* getInstance();
    static void deleteInstance();

    // Another combination file (a fixture of the tests).
    explicit KpmJuce_CombiXml(const juce::File& file);
    ~KpmJuce_CombiXml() override;

    // The first record of exactly that key (amplifier records before
    // microphone records before cabinet records), owned by the reader; null
    // when there is none. Message thread.
    const CombiData* GetCombiData(const juce::String& key) const;
    int getNumRecords() const { return static_cast<int>(records.size()); }

private:
    KpmJuce_CombiXml();
    void readSet(const char* setTag, const char* itemTag);

    std::vector<std::unique_ptr<CombiData>> records;

    static juce::CriticalSection singletonLock;
    static KpmJuce_CombiXml* instance;
    static bool creating;
};
