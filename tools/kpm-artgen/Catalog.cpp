/*
 * Keeps one table of modules and derives the rest from it: a module's kind, its thumbnail size,
 * the catalog's pages and the default combinations of amplifier, cabinet and microphone. The
 * category number ties a table row to its tab, its kind and its grid. buildCatalog walks the tabs
 * in order and picks the rows of each, so the table's order within a category decides both the
 * page and the running effect index. buildCombinations takes cabinets and microphones from the
 * same table but pairs amplifiers through a list of its own. Both return an XML tree that the
 * caller owns.
 */
#include "Catalog.h"

#include "CatalogLayout.h"

#include <map>

namespace artgen
{
namespace
{
// One family name for the text elements and the thumbnail grid, so both are set in the same face.
constexpr const char* kFont = "DejaVu Sans";
} // namespace

// Each row holds key, category, shown name, explanation and an ARGB colour. The table is built on
// the first call and lives until the program ends, so pointers to its rows stay valid. Rows of one
// category need not stand together, but their relative order sets the order of pages.
const std::vector<CatalogEntry>& catalogEntries()
{
    static const std::vector<CatalogEntry> entries = {
        // Guitar amplifiers.
        {"GtrAmp_01", 0, "Crunch Lead",
         "A hot lead head: tight lows, biting mids and plenty of preamp gain for rock rhythm and solos.", 0xff2a2622},
        {"1959", 0, "Vintage Stack",
         "A four-input head from the late sixties: loud, open and dynamic, cleaning up with the guitar's volume.",
         0xff3a2e22},
        {"GtrAmp_02", 0, "Sparkle Combo",
         "A big clean combo with bright chime, deep headroom and a scooped, glassy voice.", 0xff1e1e22},
        {"GtrAmp_03", 0, "Crunch Box",
         "Smooth, amp-like crunch with a three-band tone stack, from edge of breakup to thick drive.", 0xff24302a},
        {"GtrAmp_04", 0, "Power Hundred", "A loud hundred-watt head that stays clear and punchy at any volume.",
         0xff20242c},
        {"GtrAmp_05", 0, "Clean Jazz", "A solid-state clean amp with a flat, warm voice for jazz and funk.",
         0xff26262a},
        {"GtrAmp_06", 0, "Chime Combo", "A class-A combo with a sparkling top end and touch-sensitive breakup.",
         0xff3a2a1a},
        {"MultiAmp_01", 0, "Modern Dual", "Two channels, clean or massively saturated, with a tight modern low end.",
         0xff1a1a1c},
        {"MultiAmp_02", 0, "Metal Channels", "A multi-channel head voiced for tight, aggressive rhythm work.",
         0xff222226},
        {"MultiAmp_03", 0, "Four Channel Lead", "Four channels from clean to extreme gain with a huge low end.",
         0xff2c2c30},
        {"MultiAmp_04", 0, "Boutique Class A", "A hand-wired class-A design with two voicings and rich harmonics.",
         0xff30261e},
        // Bass amplifiers.
        {"BassAmp_01", 1, "Blend Bass", "A bass head that blends a tube and a solid-state preamp, with a graphic EQ.",
         0xff26282c},
        {"BassAmp_02", 1, "Tube Bass Head", "The big all-tube bass head: warm, round and massive.", 0xff1e2024},
        {"BassAmp_03", 1, "Transistor Bass", "A solid-state bass head with a deep, punchy low end.", 0xff2a2a2a},
        {"BassAmp_04", 1, "Bass Hundred", "A clean tube bass head with a bright, defined tone.", 0xff24242a},
        {"BassAmp_05", 1, "Bass Stack Classic", "A classic bass stack head that growls when pushed.", 0xff2e2620},
        {"BassAmp_06", 1, "Vintage Bass Combo",
         "A cloth-covered combo of the fifties, as loved by guitarists as by bassists.", 0xff8a7448},
        // Cabinets.
        {"Cab_01", 2, "Folded Horn 1x18", "A single eighteen-inch speaker in a folded horn: deep, round bass.",
         0xff1c1c1e},
        {"Cab_02", 2, "Bass Stack 4x12", "A closed four-by-twelve bass cabinet with a big, growling middle.",
         0xff1e1e20},
        {"Cab_03", 2, "Bass 4x10 Alloy", "Four ten-inch speakers with metal cones: fast, bright and punchy.",
         0xff202022},
        {"Cab_04", 2, "Bass 8x10", "The eight-by-ten bass tower: huge, even and loud.", 0xff1a1a1c},
        {"Cab_05", 2, "Bass 2x15", "Two fifteen-inch speakers for a warm, deep bass.", 0xff222224},
        {"Cab_06", 2, "Jazz Combo 2x12", "The open-backed two-by-twelve of a clean combo: wide and even.", 0xff1c1c20},
        {"Cab_07", 2, "Power Stack 4x12", "A closed four-by-twelve built for a loud, clean head: tight and clear.",
         0xff1e1e22},
        {"Cab_08", 2, "Lead Stack 4x12", "The classic closed four-by-twelve: focused mids and a punchy low end.",
         0xff1c1c1c},
        {"Cab_09", 2, "Modern Stack 4x12", "A heavy closed four-by-twelve for modern high gain.", 0xff18181a},
        {"Cab_10", 2, "Vintage Combo 4x10", "Four ten-inch speakers in an open, cloth-covered cabinet.", 0xff8a7448},
        {"Cab_11", 2, "Boutique Combo 2x12", "An open two-by-twelve with a sweet, singing top.", 0xff2a2420},
        {"Cab_12", 2, "Chime Combo 2x12", "An open two-by-twelve with bright alnico-style speakers.", 0xff2a2018},
        {"Cab_13", 2, "Vintage Stack 4x12", "A slanted four-by-twelve with a warm, vintage voice.", 0xffc07020},
        {"Cab_14", 2, "Clean Combo 2x12", "The open two-by-twelve of a big clean combo.", 0xff1e1e20},
        {"Cab_15", 2, "Metal Stack 4x12", "A closed four-by-twelve with a tight, aggressive low end.", 0xff1a1a1e},
        {"Cab_16", 2, "Heavy Stack 4x12", "A massive closed four-by-twelve for extreme gain.", 0xff161618},
        // Microphones.
        {"Mic_01", 3, "Dynamic Cardioid", "The stage workhorse: a dynamic microphone with a present upper middle.",
         0xff4a4c52},
        {"Mic_02", 3, "Large Condenser", "A large-diaphragm condenser: full, smooth and detailed.", 0xffb0b4bc},
        {"Mic_03", 3, "Studio Condenser", "A multi-pattern condenser with an open, airy top.", 0xff2a2c30},
        {"Mic_04", 3, "Broadcast Dynamic", "A large dynamic microphone with a tight low end and a crisp attack.",
         0xffc8c8c0},
        // Filters and dynamics.
        {"Cry", 4, "Envelope Filter", "A filter that follows the attack of each note: funky quack and talking sweeps.",
         0xff6a2a8a},
        {"PedalFx_01", 4, "Classic Wah", "The rocking pedal filter: sweep it with the pedal for the classic vocal wah.",
         0xff2a2a2a},
        {"PedalFx_04", 4, "Vintage Wah", "A warmer, smoother wah with a vintage sweep.", 0xff3a3a40},
        {"PedalFx_02", 4, "Auto Wah", "A wah that sweeps by itself with your playing or a steady rate.", 0xffc05a2a},
        {"PedalFx_03", 4, "Compressor", "Evens out the level and adds sustain while keeping the attack.", 0xff2a5ac0},
        {"Quietor", 4, "Noise Gate", "Silences hum and hiss between the notes.", 0xff2a4a3a},
        {"PedalFx_05", 4, "Volume Pedal", "The level under your foot: swells, fades and quick cuts.", 0xff30343a},
        // Drive.
        {"Drive_01", 5, "Metal Distortion", "High-gain distortion with a powerful parametric middle.", 0xff2a2a2c},
        {"Drive_02", 5, "Green Overdrive", "The mid-humped overdrive that pushes an amp into singing sustain.",
         0xff2f8f4f},
        {"Drive_03", 5, "Sustain Fuzz", "A thick, wall-of-sound fuzz with endless sustain.", 0xffc8c8c0},
        {"Drive_04", 5, "Classic Distortion", "A simple, gritty distortion of the seventies.", 0xffd8a020},
        {"Drive_05", 5, "Round Fuzz", "A vintage germanium-style fuzz that cleans up with the guitar's volume.",
         0xffb02a2a},
        {"Drive_06", 5, "Yellow Overdrive", "A bright, asymmetrical overdrive with a smooth breakup.", 0xffe0c020},
        {"Booster", 5, "Booster", "A clean boost with a choice of bass, middle or treble emphasis.", 0xffe0d4b0},
        {"BodySim", 5, "Acoustic Body", "Gives an electric guitar the body and air of an acoustic one.", 0xff8a5a30},
        // Modulation and pitch.
        {"ModFx_01", 6, "Vintage Chorus",
         "A warm chorus and vibrato with the character of early bucket-brigade designs.", 0xff3a6ab0},
        {"Ensemble", 6, "Ensemble Chorus", "A lush three-phase chorus for wide, shimmering textures.", 0xff5a8ac0},
        {"ModFx_05", 6, "Ring Modulator", "Multiplies your signal with a tone for metallic, bell-like sounds.",
         0xff8a8a2a},
        {"Step", 6, "Step Filter", "A filter that jumps in steps with the tempo.", 0xff2aa0a0},
        {"ModFx_06", 6, "Pitch Shifter", "Adds one or two shifted voices for harmonies and octaves.", 0xff8a3ab0},
        {"ModFx_03", 6, "Mono Pitch", "A fast monophonic pitch shifter for single-note lines.", 0xff6a3a9a},
        {"ModFx_04", 6, "Pitch Pedal", "Bends the pitch with the pedal, up or down by up to two octaves.", 0xffb02a6a},
        {"ModFx_02", 6, "Mono Pitch Pedal", "A monophonic pitch bend under your foot.", 0xff9a2a5a},
        // Delay and reverb.
        {"TapeEcho", 7, "Tape Echo", "A tape echo with wow, flutter and warm, darkening repeats.", 0xff5a6a3a},
        {"DelayFx_02", 7, "Analog Delay", "Dark, warm repeats of a bucket-brigade delay.", 0xff2a6a5a},
        {"DelayFx_01", 7, "Reverse Delay", "Plays each slice of your playing backwards.", 0xff3a3a8a},
        {"Room", 7, "Room Reverb", "The sound of a room around your rig, from small booth to large hall.", 0xff4a4a5a},
        // Tools.
        {"AmpMdl", 8, "Amp Model", "The amplifier, cabinet and microphone as one piece on the floor.", 0xff303238},
    };
    return entries;
}

// A linear search that ignores case and returns the first match, or null for an unknown key. The
// pointer refers to the static table and must not be deleted.
const CatalogEntry* findCatalogEntry(const juce::String& key)
{
    for (const auto& e : catalogEntries())
        if (key.equalsIgnoreCase(e.key))
            return &e;
    return nullptr;
}

// A key that is not in the table counts as a fixed stage and not as an error. Otherwise the
// category decides, except for the amp model, which is told apart by its key.
ModuleKind kindOf(const juce::String& key)
{
    const auto* e = findCatalogEntry(key);
    if (e == nullptr)
        return ModuleKind::fixedStage;
    switch (e->category)
    {
    // Guitar and bass amplifiers have separate tabs but are one kind.
    case 0:
    case 1:
        return ModuleKind::amplifier;
    case 2:
        return ModuleKind::cabinet;
    case 3:
        return ModuleKind::microphone;
    default:
        return key == "AmpMdl" ? ModuleKind::ampModel : ModuleKind::effect;
    }
}

// Width and height in pixels. Effects and fixed stages share the default; addItem uses the size to
// centre the picture and to place the text below it.
juce::Point<int> thumbnailSize(ModuleKind kind)
{
    switch (kind)
    {
    case ModuleKind::amplifier:
        return {240, 90};
    case ModuleKind::cabinet:
        return {100, 100};
    case ModuleKind::microphone:
        return {50, 120};
    case ModuleKind::ampModel:
        return {120, 120};
    default:
        return {90, 140};
    }
}

namespace
{
// Writes the four numbers as they are. Whether the last two are a size or the right and bottom
// edges depends on the element, so each caller has to pass what its element expects.
void setArea(juce::XmlElement& e, int x, int y, int width, int height)
{
    e.setAttribute("x", x);
    e.setAttribute("y", y);
    e.setAttribute("width", width);
    e.setAttribute("height", height);
}

void setFont(juce::XmlElement& e, int size)
{
    e.setAttribute("fontsize", size);
    e.setAttribute("fontfamily", kFont);
}

// The new page belongs to the pages element, so the returned pointer is only for adding children.
// The last argument is the column count on a thumbnail page and the number of items on a normal
// one.
juce::XmlElement* newPage(juce::XmlElement& pages, int index, int category, bool thumbnail, int num)
{
    auto* page = pages.createNewChildElement("page");
    page->setAttribute("page-index", index);
    page->setAttribute("category-index", category);
    // Normal pages leave the attribute out altogether; it is not written as "false".
    if (thumbnail)
        page->setAttribute("thumbnail", "true");
    page->setAttribute("num", num);
    // Every page carries its title block: the thumbnail factory lays out its
    // grid only while one is remembered.
    auto* header = page->createNewChildElement("header");
    auto* name = header->createNewChildElement("name");
    // width and height are the right and bottom edges here.
    setArea(*name, 18, 14, 292, 40);
    setFont(*name, 11);
    name->addTextElement(categoryTabs()[(size_t)category].title);
    auto* line = header->createNewChildElement("line");
    // Edges again, not a size: top and bottom are both 42, which makes a flat line from x 16 to
    // 292.
    setArea(*line, 16, 42, 292, 42);
    setFont(*line, 1);
    return page;
}

// One effect on a normal page, its picture's top at `top`; the item's y
// values lie 18 below where the page shows them. Returns the next free top.
int addItem(juce::XmlElement& page, const CatalogEntry& entry, int index, int top, bool compact)
{
    const auto size = thumbnailSize(kindOf(entry.key));
    auto* item = page.createNewChildElement("item");
    auto* target = item->createNewChildElement("grp-target");
    // Centres the picture on a sheet 300 wide: a 240-wide amplifier starts at x 30, a 50-wide
    // microphone at x 125.
    const int gx = (300 - size.x) / 2;
    setArea(*target, gx, top + 18, size.x, size.y);
    target->addTextElement(entry.key);

    // For an effect 140 high at top 56, the name starts at 56 + 140 + 8 = 204. The compact form
    // tightens the gaps so that several items fit on one page.
    const int nameTop = top + size.y + (compact ? 4 : 8);
    auto* name = item->createNewChildElement("name");
    // Box: left x - 3, top y - 18, right and bottom as width and height.
    setArea(*name, 21, nameTop + 18, 290, nameTop + 18 + 24);
    setFont(*name, 11);
    name->addTextElement(entry.name);

    // Continuing that example, the explanation starts at 232 and is 70 high, so the function
    // returns 306. In compact form from top 52 the steps are 196, 218 and a return of 252, which
    // is 200 per effect.
    const int explanationTop = nameTop + (compact ? 22 : 28);
    const int explanationHeight = compact ? 30 : 70;
    auto* explanation = item->createNewChildElement("explanation");
    // Here the last two numbers are a real size, unlike those of the name: 16 + 276 reaches x 292,
    // where the header's line ends too.
    setArea(*explanation, 16, explanationTop + 18, 276, explanationHeight);
    setFont(*explanation, 8);
    explanation->addTextElement(entry.explanation);

    auto* effectIndex = item->createNewChildElement("effect-index");
    effectIndex->addTextElement(juce::String(index));
    return explanationTop + explanationHeight + 4;
}

// Columns of a tab's thumbnail grid. The wide amplifier pictures get the fewest and the square
// cabinets the most.
int columnsFor(int category)
{
    switch (category)
    {
    case 0:
    case 1:
        return 3;
    case 2:
        return 5;
    default:
        return 4;
    }
}
} // namespace

std::unique_ptr<juce::XmlElement> buildCatalog()
{
    auto root = std::make_unique<juce::XmlElement>("catalog");
    auto* pages = root->createNewChildElement("pages");
    // Runs on across all tabs without a reset. Adding or moving a row in the table therefore
    // shifts the index of each item that comes after it.
    int effectIndex = 0;
    for (int c = 0; c < kCategoryCount; ++c)
    {
        const auto& tab = categoryTabs()[(size_t)c];
        // Pointers are enough, because the table they refer to is static.
        std::vector<const CatalogEntry*> members;
        for (const auto& e : catalogEntries())
            if (e.category == c)
                members.push_back(&e);

        // The tab's first page is the thumbnail page, so the difference is the number of item
        // pages: a tab from page 4 to 9 has thumbnails on 4 and five item pages, 5 to 9.
        const int itemPages = tab.lastPage - tab.firstPage;
        auto* thumbs = newPage(*pages, tab.firstPage, c, true, columnsFor(c));
        auto* grid = thumbs->createNewChildElement("thumbnail");
        grid->setAttribute("margin-left", 10);
        // The grid ends where the sheet does: a wider one would run the last
        // column's names onto the category tabs.
        grid->setAttribute("margin-right", 21);
        grid->setAttribute("margin-item", 10);
        grid->setAttribute("margin-top", 56);
        grid->setAttribute("margin-frame", 0);
        grid->setAttribute("name-height", 24);
        grid->setAttribute("name-fontsize", 7);
        grid->setAttribute("name-fontfamily", kFont);
        grid->setAttribute("name-pos", "bottom");
        // The range the grid covers is the item pages only, so it starts one after the thumbnail
        // page itself.
        grid->setAttribute("first-page", tab.firstPage + 1);
        grid->setAttribute("last-page", tab.lastPage);

        // One type per page; should a tab hold more types than pages, its
        // last page takes the rest.
        size_t next = 0;
        // Each page of the tab is written even when no item is left for it, with its header and a
        // count of 0, so the page indexes stay without gaps.
        for (int p = 0; p < itemPages; ++p)
        {
            const bool last = p == itemPages - 1;
            // Three members on five pages are taken as 1, 1, 1, 0, 0; seven members as 1, 1, 1, 1,
            // 3. Returning 0 once the members run out keeps the index below within the vector.
            const size_t take = next >= members.size() ? 0 : (last ? members.size() - next : 1);
            auto* page = newPage(*pages, tab.firstPage + 1 + p, c, false, (int)take);
            int top = take > 1 ? 52 : 56;
            // Each item returns where the next may start, so two compact effects stand at 52 and
            // 252.
            for (size_t k = 0; k < take; ++k)
                top = addItem(*page, *members[next + k], effectIndex++, top, take > 1);
            next += take;
        }
    }
    return root;
}

// Builds three sets: for each amplifier a cabinet and a microphone, for each microphone a cabinet,
// and for each cabinet a microphone.
std::unique_ptr<juce::XmlElement> buildCombinations()
{
    struct AmpSet
    {
        const char* amp;
        const char* cabinet;
    };
    // Each amplifier of the table's first two categories has one row here. Nothing in the code
    // links the two lists, so a new amplifier needs a row in both, and the keys must be spelled
    // alike.
    const AmpSet amps[] = {{"GtrAmp_01", "Cab_08"},   {"GtrAmp_02", "Cab_14"},   {"GtrAmp_03", "Cab_08"},
                           {"GtrAmp_04", "Cab_07"},   {"GtrAmp_05", "Cab_06"},   {"GtrAmp_06", "Cab_12"},
                           {"1959", "Cab_08"},        {"MultiAmp_01", "Cab_09"}, {"MultiAmp_02", "Cab_15"},
                           {"MultiAmp_03", "Cab_16"}, {"MultiAmp_04", "Cab_11"}, {"BassAmp_01", "Cab_03"},
                           {"BassAmp_02", "Cab_04"},  {"BassAmp_03", "Cab_01"},  {"BassAmp_04", "Cab_05"},
                           {"BassAmp_05", "Cab_02"},  {"BassAmp_06", "Cab_10"}};
    const char* const defaultMic = "Mic_01";
    const char* const defaultCabinet = "Cab_08";

    // Keys are an element's own text exactly as written: no whitespace may
    // stand next to them, so nothing here is indented by the writer.
    auto root = std::make_unique<juce::XmlElement>("combination");
    auto* ampSet = root->createNewChildElement("amp_set");
    for (const auto& a : amps)
    {
        auto* amp = ampSet->createNewChildElement("amp");
        // The key goes in first as the element's own text; its partners follow as child elements,
        // as with GtrAmp_01, then Cab_08 and Mic_01.
        amp->addTextElement(a.amp);
        amp->createNewChildElement("cabi")->addTextElement(a.cabinet);
        amp->createNewChildElement("mic")->addTextElement(defaultMic);
    }
    // Both sets are created before the loop, so microphones come before cabinets in the output
    // while a single pass over the table fills them.
    auto* micSet = root->createNewChildElement("mic_set");
    auto* cabiSet = root->createNewChildElement("cabi_set");
    for (const auto& e : catalogEntries())
    {
        if (e.category == 3)
        {
            auto* mic = micSet->createNewChildElement("mic");
            mic->addTextElement(e.key);
            // Microphones all get the same default cabinet, and cabinets the same default
            // microphone; only amplifiers have a partner chosen one by one.
            mic->createNewChildElement("cabi")->addTextElement(defaultCabinet);
        }
        else if (e.category == 2)
        {
            auto* cabi = cabiSet->createNewChildElement("cabi");
            cabi->addTextElement(e.key);
            cabi->createNewChildElement("mic")->addTextElement(defaultMic);
        }
    }
    return root;
}
} // namespace artgen
