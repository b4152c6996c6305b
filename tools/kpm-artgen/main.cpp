// kpm-artgen draws the editor's pictures and writes the modules' editor data.
//   kpm-artgen embedded DIR           every embedded picture as DIR/<Group>/<name>.<ext>
//   kpm-artgen embed DIR SOURCE HEADER the pictures of DIR as the symbols the editor uses
//   kpm-artgen resources DIR          the editor data beside the bundles of DIR
//   kpm-artgen host-embedded DIR, host-embed DIR SOURCE HEADER: the same for
//                                     the standalone host's pictures
#include "EmbeddedArt.h"
#include "ModuleData.h"

#include <juce_events/juce_events.h>

#include <iostream>

namespace
{
int writeEmbedded(const juce::File& dir, const artgen::PictureList& pictures)
{
    for (const auto& picture : pictures)
    {
        const auto bytes = artgen::encodePicture(picture, picture.render());
        const auto target = dir.getChildFile(picture.relativePath());
        if (bytes.isEmpty() || !artgen::writeReplacing(target, bytes.getData(), bytes.getSize()))
        {
            std::cerr << "kpm-artgen: cannot write " << target.getFullPathName() << "\n";
            return 1;
        }
    }
    return 0;
}

int writeSources(const artgen::PictureList& pictures, const juce::File& dir, const juce::File& source,
                 const juce::File& header)
{
    const auto text = artgen::embeddedSources(pictures, dir, header.getFileName());
    if (text.first.isEmpty())
    {
        std::cerr << "kpm-artgen: pictures missing in " << dir.getFullPathName() << "\n";
        return 1;
    }
    const auto cpp = text.first.toStdString();
    const auto h = text.second.toStdString();
    if (!artgen::writeReplacing(source, cpp.data(), cpp.size()) || !artgen::writeReplacing(header, h.data(), h.size()))
    {
        std::cerr << "kpm-artgen: cannot write the embedded sources\n";
        return 1;
    }
    return 0;
}

int writeResources(const juce::File& dir)
{
    juce::StringArray errors;
    if (artgen::writeEditorData(dir, errors))
        return 0;
    for (const auto& e : errors)
        std::cerr << "kpm-artgen: " << e << "\n";
    return 1;
}
} // namespace

int main(int argc, char** argv)
{
    juce::ScopedJuceInitialiser_GUI juce;
    const juce::String mode = argc > 1 ? argv[1] : "";
    const auto cwd = juce::File::getCurrentWorkingDirectory();
    const bool host = mode.startsWith("host-");
    const auto& pictures = host ? artgen::hostPictures() : artgen::embeddedPictures();
    const auto verb = host ? mode.fromFirstOccurrenceOf("host-", false, false) : mode;
    if (argc == 3 && verb == "embedded")
        return writeEmbedded(cwd.getChildFile(argv[2]), pictures);
    if (argc == 5 && verb == "embed")
        return writeSources(pictures, cwd.getChildFile(argv[2]), cwd.getChildFile(argv[3]), cwd.getChildFile(argv[4]));
    if (argc == 3 && mode == "resources")
        return writeResources(cwd.getChildFile(argv[2]));

    std::cerr << "usage: kpm-artgen [host-]embedded DIR | [host-]embed DIR SOURCE HEADER | resources DIR\n";
    return 2;
}
