/*
 * Translates legacy module keys to current type names and decides which names may become part of a
 * bundle path. The two functions are independent: a translated name is not thereby checked, so the
 * loader calls TransferTypeName first and isPlainTypeName on its result.
 */
#include "TypeNames.h"

#include <cctype>
#include <cstring>

namespace
{
// `key` must be written in lower case, because the comparison lowers only the text it is given; a
// capital here would never match.
struct LegacyName
{
    const char* key;
    const char* type;
};

const LegacyName legacyNames[] = {
    {"marshall1959", "1959"},
    {"mxr_distortion", "Drive_04"},
    {"fenderbassman100", "BassAmp_04"},
    {"twin", "GtrAmp_02"},
    {"acoustic370", "BassAmp_03"},
    {"acoustic370_cab", "Cab_01"},
    {"acousticsimurator", "BodySim"},
    {"analogdelay", "DelayFx_02"},
    {"autowah", "PedalFx_02"},
    {"fenderbassman59_combo", "Cab_10"},
    {"fernder_bm100cab", "Cab_05"},
    {"twincombo", "Cab_14"},
    {"boss_ce1", "ModFx_01"},
    {"ampeg_svt", "BassAmp_02"},
    {"ampeg_svtcab", "Cab_04"},
    {"comp", "Compressor"},
    {"akg_c414", "Mic_03"},
    {"neumann_u87", "Mic_02"},
    {"matchless_dc30combo", "Cab_11"},
    {"sennheiser_md421", "Mic_04"},
    {"sm57", "Mic_01"},
    {"mxrcomp", "PedalFx_03"},
    {"diezelherbert", "MultiAmp_03"},
    {"diezelherbert_cab", "Cab_16"},
    {"fuzzface", "Drive_05"},
    {"bigmuff", "Drive_03"},
    {"hiwattcustom100", "GtrAmp_04"},
    {"hartke_ha3500_cab", "Cab_03"},
    {"hartke_ha3500", "BassAmp_01"},
    {"hiwatt_hc100stack", "Cab_07"},
    {"jazzclean", "GtrAmp_05"},
    {"jazzcleancab", "Cab_06"},
    {"matchless_dc30", "MultiAmp_04"},
    {"mesadual", "MultiAmp_01"},
    {"mesadualcab", "Cab_09"},
    {"boss_mt2", "Drive_01"},
    {"monopitch", "ModFx_03"},
    {"jcm800", "GtrAmp_01"},
    {"jcm800cab", "Cab_08"},
    {"marshall_superbass", "BassAmp_05"},
    {"marshall_superbas_stack", "Cab_02"},
    {"od1", "Drive_06"},
    {"wah_vox", "PedalFx_04"},
    {"wah_crybaby", "PedalFx_01"},
    {"pedalmonopitch", "ModFx_02"},
    {"pedalpitch", "ModFx_04"},
    {"pitchshifter", "ModFx_06"},
    {"peavey", "MultiAmp_02"},
    {"pvstack", "Cab_15"},
    {"reversdelay", "DelayFx_01"},
    {"ringmodulator", "ModFx_05"},
    {"room", "Room"},
    {"procorat", "SQUEAK"},
    {"orange", "Tangerine"},
    {"orange_gp120stack", "Cab_13"},
    {"marshall_guvnor", "GtrAmp_03"},
    {"ibanezts808", "Drive_02"},
    {"fenderbassman59", "BassAmp_06"},
    {"ukv30_combo", "Cab_12"},
    {"volumepedal", "PedalFx_05"},
    {"vox_ac30tbx", "GtrAmp_06"},
};
// Adding or removing a pair means changing this number too, which makes an accidental loss stop
// the build.
static_assert(sizeof(legacyNames) / sizeof(legacyNames[0]) == 61, "the legacy table has 61 pairs");

bool equalsIgnoringCase(const char* text, const char* lowerKey)
{
    for (; *text != 0 && *lowerKey != 0; ++text, ++lowerKey)
        if (std::tolower(static_cast<unsigned char>(*text)) != *lowerKey)
            return false;
    // Both must have ended, so a prefix is no match: "comp2" against "comp" stops at the '2' and
    // gives false.
    return *text == 0 && *lowerKey == 0;
}
} // namespace

// The result is either a string literal from the table or the caller's own pointer, so it must not
// outlive the argument.
const char* TransferTypeName(const char* key)
{
    if (key == nullptr)
        return key;
    for (const auto& entry : legacyNames)
        if (equalsIgnoringCase(key, entry.key))
            return entry.type;
    // Current names come back unchanged, letter case included: "drive_01" is not turned into
    // "Drive_01".
    return key;
}

bool isPlainTypeName(const std::string& name)
{
    if (name.empty() || name[0] == '.')
        return false;
    // Compared as unsigned, so bytes from 0x80 up, as in UTF-8 names, are not mistaken for control
    // characters.
    for (const char c : name)
        if (c == '/' || c == '\\' || static_cast<unsigned char>(c) < 0x20 || c == 0x7f)
            return false;
    return name.find("..") == std::string::npos;
}
