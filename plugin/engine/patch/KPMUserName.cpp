/*
 * Finds a display name for the current user and checks or converts names for use as file names.
 * isPlainFileName and toPlainFileName share one character test and one byte limit, so a converted
 * name that is not empty passes the check.
 */
#include "KPMUserName.h"

#include <pwd.h>
#include <unistd.h>

#include <vector>

namespace KPMUtilities
{
namespace
{
constexpr int maxNameBytes = 200;

bool isPlainChar(juce::juce_wchar c) { return c >= 0x20 && c != 0x7F && c != '/' && c != '\\' && c != ':'; }
} // namespace

juce::String KPMGetUserName()
{
    std::vector<char> buffer(16384);
    passwd entry{};
    passwd* found = nullptr;

    if (getpwuid_r(getuid(), &entry, buffer.data(), buffer.size(), &found) == 0 && found != nullptr)
    {
        // The entry's strings live in buffer, so the text is copied into a String here; "Full
        // Name,Room 5" yields "Full Name".
        const auto fullName = juce::String::fromUTF8(found->pw_gecos != nullptr ? found->pw_gecos : "")
                                  .upToFirstOccurrenceOf(",", false, false)
                                  .trim();

        if (fullName.isNotEmpty())
            return fullName;

        if (found->pw_name != nullptr && *found->pw_name != 0)
            return juce::String::fromUTF8(found->pw_name);
    }

    return juce::SystemStats::getLogonName();
}

bool isPlainFileName(const juce::String& name)
{
    if (name.isEmpty() || name.startsWithChar('.') || (int)name.getNumBytesAsUTF8() > maxNameBytes)
        return false;

    for (auto p = name.getCharPointer(); !p.isEmpty();)
        if (!isPlainChar(p.getAndAdvance()))
            return false;

    return true;
}

juce::String toPlainFileName(const juce::String& name)
{
    juce::String plain;

    for (auto p = name.getCharPointer(); !p.isEmpty();)
    {
        const auto c = p.getAndAdvance();
        plain += isPlainChar(c) ? c : (juce::juce_wchar)'_';
    }

    // By now ".a/b" has become ".a_b"; it ends as "_a_b".
    if (plain.startsWithChar('.'))
        plain = "_" + plain.substring(1);

    // The limit counts UTF-8 bytes, but whole characters are dropped, so none is cut in half.
    while ((int)plain.getNumBytesAsUTF8() > maxNameBytes)
        plain = plain.dropLastCharacters(1);

    return plain;
}
} // namespace KPMUtilities
