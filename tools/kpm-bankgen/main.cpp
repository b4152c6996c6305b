// kpm-bankgen RESOURCES TABLE BANK.kpb: writes the factory bank from its
// table of patches (see BankTable.h). Every module the table names is read
// from its bundle in RESOURCES, so parameters are named as the modules name
// them and those left out keep the modules' start values. The bank is read
// back as the plug-in reads it before the tool reports success.
#include "BankTable.h"
#include "ModuleProbe.h"

#include "BankLib.h"
#include "PatchManager.h"

#include <iostream>
#include <map>

int main(int argc, char** argv)
{
    if (argc != 4)
    {
        std::cerr << "usage: kpm-bankgen RESOURCES TABLE BANK.kpb\n";
        return 2;
    }

    const std::string resources = argv[1];
    const juce::File table(juce::File::getCurrentWorkingDirectory().getChildFile(juce::String::fromUTF8(argv[2])));
    juce::File bank(juce::File::getCurrentWorkingDirectory().getChildFile(juce::String::fromUTF8(argv[3])));

    if (!table.existsAsFile())
    {
        std::cerr << "kpm-bankgen: " << argv[2] << ": no such file\n";
        return 1;
    }

    std::map<std::string, bankgen::ModuleParameters> probed;
    const auto lookup = [&](const std::string& type, bankgen::ModuleParameters& out, std::string& error)
    {
        if (auto known = probed.find(type); known != probed.end())
        {
            out = known->second;
            return true;
        }
        artgen::ModuleInfo info;
        if (!artgen::probeModule(resources, type, info, error))
            return false;
        for (const auto& p : info.parameters)
        {
            out.names.push_back(p.name);
            out.defaults.push_back(p.value);
        }
        probed[type] = out;
        return true;
    };

    std::vector<PatchRecord> patches;
    std::string error;
    if (!bankgen::parseTable(table.loadFileAsString().toStdString(), lookup, patches, error))
    {
        std::cerr << "kpm-bankgen: " << argv[2] << ": " << error << "\n";
        return 1;
    }

    if (patches.size() > (size_t)BankLib::numSlots)
    {
        std::cerr << "kpm-bankgen: a bank holds " << BankLib::numSlots << " patches\n";
        return 1;
    }

    juce::OwnedArray<juce::MemoryBlock> chunks;
    for (const auto& patch : patches)
        if (!PatchChunk::encode(patch, *chunks.add(new juce::MemoryBlock())))
        {
            std::cerr << "kpm-bankgen: patch \"" << patch.name << "\" cannot be written\n";
            return 1;
        }

    while (chunks.size() < BankLib::numSlots)
        if (!PatchManager::makeEmptyPatchChunk(*chunks.add(new juce::MemoryBlock())))
            return 1;

    if (!bank.getParentDirectory().createDirectory().wasOk() || !BankLib::writeFile(bank, chunks))
    {
        std::cerr << "kpm-bankgen: " << argv[3] << " cannot be written\n";
        return 1;
    }

    BankLib check(bank);
    if (!check.isValid())
    {
        std::cerr << "kpm-bankgen: " << argv[3] << " does not read back as a bank\n";
        bank.deleteFile();
        return 1;
    }

    std::cout << "kpm-bankgen: " << patches.size() << " patches in " << argv[3] << "\n";
    return 0;
}
