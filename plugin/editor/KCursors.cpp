/*
 * Builds one shared set of cursors from embedded GIF pictures and looks them up by type number.
 * The first getInstance creates the set and deleteInstance frees it, so references returned by the
 * getters must not outlive it.
 */
#include "KCursors.h"

#include "KGifReader.h"
#include "KpmEmbeddedArt.h"

namespace
{
KCursors* instance = nullptr;
bool building = false;

struct CursorArt
{
    const char* data;
    int size;
    int hotX, hotY;
};
} // namespace

KCursors::KCursors()
{
    // Rows are indexed by KCURSOR_TYPE, so their order must match the enum. The last two numbers
    // are the hot spot within the picture.
    const CursorArt art[numTypes] = {{nullptr, 0, 0, 0},
                                     {orenojack_gif, orenojack_gifSize, 2, 2},
                                     {orenokobushi_gif, orenokobushi_gifSize, 12, 12},
                                     {orenote_gif, orenote_gifSize, 12, 12},
                                     {orenotsumami_gif, orenotsumami_gifSize, 6, 0},
                                     {nodrag_gif, nodrag_gifSize, 0, 0}};
    for (int t = 1; t < numTypes; ++t)
    {
        // Decoded for the cursor alone: the cursor keeps its own copy, so the
        // picture is not kept in the image cache.
        auto image = KGifReader::decode(art[t].data, (size_t)art[t].size);
        // A picture that fails to decode leaves its slot a default cursor with fromImage false, so
        // lookups still return something usable.
        if (!image.isValid())
            continue;
        primary[t] = juce::MouseCursor(image, art[t].hotX, art[t].hotY);
        secondary[t] = juce::MouseCursor(image, art[t].hotX, art[t].hotY);
        fromImage[t] = true;
    }
}

KCursors* KCursors::getInstance()
{
    JUCE_ASSERT_MESSAGE_THREAD
    // A getInstance from inside the constructor finds none rather than a
    // second set.
    if (instance == nullptr && !building)
    {
        // instance stays null until the constructor returns, so this flag alone stops a nested
        // call from building again.
        building = true;
        instance = new KCursors();
        building = false;
    }
    return instance;
}

void KCursors::deleteInstance()
{
    JUCE_ASSERT_MESSAGE_THREAD
    delete instance;
    // Without this reset, exists would stay true and getInstance would return the freed set
    // instead of building a new one.
    instance = nullptr;
}

bool KCursors::exists() { return instance != nullptr; }

const juce::MouseCursor& KCursors::getCursor(int type) const
{
    // Slot 0 is never given a picture, so it serves as the fallback: type 6 or -1 gets it.
    return type >= 1 && type < numTypes ? primary[type] : primary[0];
}

const juce::MouseCursor& KCursors::getCursorSecondary(int type) const
{
    return type >= 1 && type < numTypes ? secondary[type] : secondary[0];
}

bool KCursors::hasImage(int type) const { return type >= 1 && type < numTypes && fromImage[type]; }
