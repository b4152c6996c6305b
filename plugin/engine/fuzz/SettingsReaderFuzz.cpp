// Feeds arbitrary text to the two settings readers.
#include "GlobalData.h"
#include "InstanceData.h"
#include "KXMLLib.h"

#include <cstddef>
#include <cstdint>

// Parses the same text twice, once per reader, so each gets a fresh document and setting and
// neither sees what the other changed; the values read are dropped.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const auto text = juce::String::createStringFromData(data, (int)size);

    {
        KXMLDocument document(text);
        InstanceData_Setting setting;
        InstanceData::readSetting(document, setting);
    }
    {
        KXMLDocument document(text);
        GlobalData_Setting setting;
        GlobalData::readSetting(document, setting);
    }

    return 0;
}
