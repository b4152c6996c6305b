// kpmcheck FILE...: checks single-patch files ".kpp" and bank files ".kpb" and
// prints what they hold (patch names, the module types of every floor item,
// the state of every chunk's CRC). Exit status 0 when every file is valid, 1
// when one is not, 2 for a usage error.
#include "PatchReport.h"

#include <iostream>

int main(int argc, char** argv)
{
    if (argc < 2)
    {
        std::cerr << "usage: kpmcheck FILE.kpp|FILE.kpb...\n";
        return 2;
    }

    bool allValid = true;

    for (int i = 1; i < argc; ++i)
    {
        const auto path = juce::File::getCurrentWorkingDirectory().getChildFile(juce::String::fromUTF8(argv[i]));
        const auto result = PatchReport::describeFile(path);
        std::cout << result.text.toStdString();
        allValid = allValid && result.valid;
    }

    return allValid ? 0 : 1;
}
