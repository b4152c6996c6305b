#include "HostPipe.h"

#include <cstdlib>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

namespace HostPipe
{
juce::String privateFolder(bool create)
{
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    const juce::String folder = runtime != nullptr && juce::File::isAbsolutePath(runtime)
                                    ? juce::String(runtime) + "/OVIX-KPM"
                                    : "/tmp/OVIX-KPM-" + juce::String((int)getuid());
    if (create)
        mkdir(folder.toRawUTF8(), 0700);

    struct stat info
    {
    };
    if (lstat(folder.toRawUTF8(), &info) != 0 || !S_ISDIR(info.st_mode) || info.st_uid != getuid() ||
        (info.st_mode & 0077) != 0)
        return {};
    return folder;
}

juce::String pipePath(pid_t hostProcess, bool createFolder)
{
    const auto folder = privateFolder(createFolder);
    if (folder.isEmpty())
        return {};
    return folder + "/" + baseName + "." + juce::String((int)hostProcess);
}

juce::MemoryBlock payloadOf(const char* text) { return juce::MemoryBlock(text, std::strlen(text) + 1); }

bool payloadIs(const juce::MemoryBlock& payload, const char* text)
{
    const auto length = std::strlen(text) + 1;
    return payload.getSize() == length && std::memcmp(payload.getData(), text, length) == 0;
}
} // namespace HostPipe
