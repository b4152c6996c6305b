// kpm-artgen embedded DIR: writes every picture the editor embeds as
// DIR/<Group>/<name>.<ext>, each in its suffix's format.
#include "EmbeddedArt.h"

#include <juce_events/juce_events.h>

#include <iostream>

namespace
{
// Writes beside the target and renames over it, so an interrupted build never
// leaves a half-written picture under the final name.
bool writeReplacing(const juce::File& target, const juce::MemoryBlock& data)
{
    if (!target.getParentDirectory().createDirectory())
        return false;
    const auto temp = target.getSiblingFile(target.getFileName() + ".part");
    if (!temp.replaceWithData(data.getData(), data.getSize()))
        return false;
    return temp.moveFileTo(target);
}

int writeEmbedded(const juce::File& dir)
{
    for (const auto& picture : artgen::embeddedPictures())
    {
        const auto image = picture.render();
        const auto bytes = artgen::encodePicture(picture, image);
        const auto target = dir.getChildFile(picture.relativePath());
        if (bytes.isEmpty() || !writeReplacing(target, bytes))
        {
            std::cerr << "kpm-artgen: cannot write " << target.getFullPathName() << "\n";
            return 1;
        }
    }
    return 0;
}
} // namespace

int main(int argc, char** argv)
{
    juce::ScopedJuceInitialiser_GUI juce;
    if (argc == 3 && juce::String(argv[1]) == "embedded")
        return writeEmbedded(juce::File::getCurrentWorkingDirectory().getChildFile(argv[2]));

    std::cerr << "usage: kpm-artgen embedded DIR\n";
    return 2;
}
