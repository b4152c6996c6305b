// krcpack FOLDER ARCHIVE: packs a module's resource folder (its "EfxType.xml"
// and its "resource" pictures) into the archive "<Type>.krc".
#include "KrcWriter.h"

#include <iostream>

int main(int argc, char** argv)
{
    if (argc != 3)
    {
        std::cerr << "usage: krcpack FOLDER ARCHIVE.krc\n";
        return 2;
    }

    std::string error;

    if (!krc::packFolder(argv[1], argv[2], error))
    {
        std::cerr << "krcpack: " << error << "\n";
        return 1;
    }

    return 0;
}
