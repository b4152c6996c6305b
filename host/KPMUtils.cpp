#include "KPMUtils.h"

#include <elf.h>

#include <cstring>
#include <fstream>
#include <vector>

namespace KPMUtils
{
namespace
{
constexpr const char* preferredBufferSizeKey = "PreferredBufferSize";
constexpr const char* applicationName = "KPM Plug-in Host";

std::unique_ptr<juce::ApplicationProperties>& propertiesHolder()
{
    static std::unique_ptr<juce::ApplicationProperties> properties;
    return properties;
}

juce::CriticalSection& propertiesLock()
{
    static juce::CriticalSection lock;
    return lock;
}

// Reads count bytes at offset; false when the file is shorter.
bool readAt(std::ifstream& in, std::uint64_t offset, void* into, std::size_t count)
{
    in.clear();
    in.seekg((std::streamoff)offset);
    in.read(static_cast<char*>(into), (std::streamsize)count);
    return (std::size_t)in.gcount() == count;
}
} // namespace

juce::File getChuknkFilePath()
{
    return juce::File::getSpecialLocation(juce::File::userDocumentsDirectory)
        .getChildFile("OVIX/KPM/setting/kpm_chunk.kck");
}

juce::PropertiesFile::Options settingsOptions()
{
    juce::PropertiesFile::Options o;
    o.applicationName = applicationName;
    o.filenameSuffix = ".settings";
    o.folderName = "OVIX";
    o.osxLibrarySubFolder = "Preferences";
    o.storageFormat = juce::PropertiesFile::storeAsXML;
    o.millisecondsBeforeSaving = 0;
    return o;
}

juce::File settingsFile()
{
    const char* config = std::getenv("XDG_CONFIG_HOME");
    const auto base =
        config != nullptr && juce::File::isAbsolutePath(config) ? juce::File(config) : juce::File("~/.config");
    return base.getChildFile("OVIX").getChildFile(juce::String(applicationName) + ".settings");
}

juce::ApplicationProperties& applicationProperties()
{
    const juce::ScopedLock sl(propertiesLock());
    auto& p = propertiesHolder();
    if (p == nullptr)
    {
        p = std::make_unique<juce::ApplicationProperties>();
        p->setStorageParameters(settingsOptions());
    }
    return *p;
}

void closeApplicationProperties()
{
    const juce::ScopedLock sl(propertiesLock());
    auto& p = propertiesHolder();
    if (p != nullptr)
        p->closeFiles();
    p.reset();
}

int getPreferredBufferSize()
{
    juce::PropertiesFile file(settingsFile(), settingsOptions());
    const auto text = file.getValue(preferredBufferSizeKey).trim();
    if (text.isEmpty() || !text.containsOnly("0123456789") || text.length() > 9)
        return 512;
    return text.getIntValue();
}

void setPreferredBufferSize(int size)
{
    juce::PropertiesFile file(settingsFile(), settingsOptions());
    file.setValue(preferredBufferSizeKey, size);
    file.saveIfNeeded();
}

juce::String getFileVersion(const juce::File& path)
{
    std::ifstream in(path.getFullPathName().toStdString(), std::ios::binary);
    if (!path.existsAsFile() || !in)
        return {};
    Elf64_Ehdr eh{};
    if (!readAt(in, 0, &eh, sizeof eh) || std::memcmp(eh.e_ident, ELFMAG, SELFMAG) != 0 ||
        eh.e_ident[EI_CLASS] != ELFCLASS64 || eh.e_ident[EI_DATA] != ELFDATA2LSB ||
        eh.e_shentsize != sizeof(Elf64_Shdr) || eh.e_shnum == 0 || eh.e_shnum > 4096)
        return {};
    std::vector<Elf64_Shdr> sections(eh.e_shnum);
    if (!readAt(in, eh.e_shoff, sections.data(), sections.size() * sizeof(Elf64_Shdr)))
        return {};
    for (const auto& s : sections)
    {
        if (s.sh_type != SHT_NOTE || s.sh_size > 65536)
            continue;
        std::vector<std::uint8_t> notes(s.sh_size);
        if (!readAt(in, s.sh_offset, notes.data(), notes.size()))
            continue;
        std::size_t at = 0;
        while (at + sizeof(Elf64_Nhdr) <= notes.size())
        {
            Elf64_Nhdr nh{};
            std::memcpy(&nh, notes.data() + at, sizeof nh);
            const std::size_t name = at + sizeof nh;
            const std::size_t desc = name + ((nh.n_namesz + 3u) & ~3u);
            const std::size_t next = desc + ((nh.n_descsz + 3u) & ~3u);
            if (nh.n_namesz > notes.size() || nh.n_descsz > notes.size() || next > notes.size())
                break;
            if (nh.n_type == 1 && nh.n_namesz == 5 && std::memcmp(notes.data() + name, "OVIX", 5) == 0)
            {
                const auto* text = reinterpret_cast<const char*>(notes.data() + desc);
                return juce::String::fromUTF8(text, (int)strnlen(text, nh.n_descsz));
            }
            at = next;
        }
    }
    return {};
}

juce::File getPluginPath()
{
    return juce::File::getSpecialLocation(juce::File::currentExecutableFile)
        .getParentDirectory()
        .getSiblingFile("PlugIns")
        .getChildFile("KPMPlugin.so");
}

juce::File getApplicationsParentPath()
{
    return juce::File::getSpecialLocation(juce::File::currentExecutableFile).getParentDirectory().getParentDirectory();
}

int chooseBufferSize(const juce::Array<int>& sizes, int preferred)
{
    if (sizes.isEmpty())
        return 512;
    if (preferred <= sizes.getFirst())
        return sizes.getFirst();
    if (preferred >= sizes.getLast())
        return sizes.getLast();
    for (int i = 0; i < sizes.size(); ++i)
    {
        if (sizes[i] == preferred)
            return preferred;
        if (sizes[i] > preferred)
            return sizes[i - 1];
    }
    return 512;
}

juce::String lastNameContaining(const juce::StringArray& names, const juce::String& target)
{
    juce::String found;
    for (const auto& n : names)
        if (n.contains(target))
            found = n;
    return found;
}

int chooseMidiInput(const juce::StringArray& names, const juce::String& target)
{
    if (const int exact = names.indexOf(target); exact >= 0)
        return exact;
    const auto upper = target.toUpperCase();
    for (int i = 0; i < names.size(); ++i)
        if (names[i].toUpperCase().contains(upper))
            return i;
    return -1;
}
} // namespace KPMUtils
