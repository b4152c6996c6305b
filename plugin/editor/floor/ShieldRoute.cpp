/*
 * Turns the routing of a floor's chain into a list of drawable cables. buildShields walks the
 * floor's input and then each item, resolves the link of each output jack and composes the cable
 * from segments, each a placed copy of a level-to-level template kept by the one ShieldImg table.
 * Cables own their segments, but the segments only point at pictures inside that table, so the
 * table has to outlive them. Drawing takes one style per pass, and findShield looks cables up by
 * jack afterwards.
 */
#include "ShieldRoute.h"

#include "KpmEmbeddedArt.h"
#include "TypeUI.h"
#include "patch/FxChain.h"

namespace
{
// Items are numbered from 1 in the routing, so chain index s is entry s + 1; this number marks a
// link that ends at the floor's output instead.
constexpr int outputEntry = 101;

struct Shape
{
    const char* plain;
    int plainSize;
    const char* lit;
    int litSize;
    const char* shadow;
    int shadowSize;
};

#define KPM_SHIELD_SHAPE(n)                                                                                            \
    Shape                                                                                                              \
    {                                                                                                                  \
        ResFloor::shield_##n##_b_png, ResFloor::shield_##n##_b_pngSize, ResFloor::shield_##n##_g_png,                  \
            ResFloor::shield_##n##_g_pngSize, ResFloor::shield_##n##_sh_png, ResFloor::shield_##n##_sh_pngSize         \
    }

// The values index the pictures table, so their order has to match the shapes array in the
// ShieldImg constructor. shapeNone is 7, one past the last picture row, and must be tested before
// it is used as an index.
enum ShapeIndex
{
    shapeH,
    shape0to1,
    shape0to2,
    shape1to0,
    shape1to2,
    shape2to0,
    shape2to1,
    shapeNone
};

struct Template
{
    int shape, yOffset;
};

// [from level][to level]. The lower route reuses the upper route's shapes;
// only the offsets differ.
constexpr Template kTemplates[4][4] = {
    {{shapeH, -266}, {shape0to1, -242}, {shape0to2, -249}, {shapeNone, 0}},
    {{shape1to0, -243}, {shapeH, -56}, {shape1to2, -28}, {shape0to2, -39}},
    {{shape2to0, -249}, {shape2to1, -28}, {shapeH, 128}, {shape0to1, 152}},
    {{shapeNone, 0}, {shape2to0, -39}, {shape1to0, 151}, {shapeH, 339}},
};
} // namespace

// ShieldInf

ShieldInf::ShieldInf(const juce::Image* p, const juce::Image* l, const juce::Image* s, int y)
    : plain(p)
    , lit(l)
    , shadow(s)
    , yOffset(y)
{
}

void ShieldInf::setRect(int x, int y, int width)
{
    rect = {x, y + yOffset, width, plain != nullptr ? plain->getHeight() : 0};
}

void ShieldInf::draw(juce::Graphics& g, int style) const
{
    const juce::Image* picture = style == shieldPlain    ? plain
                                 : style == shieldLit    ? lit
                                 : style == shieldShadow ? shadow
                                                         : nullptr;
    if (picture == nullptr || !picture->isValid() || rect.isEmpty())
        return;
    const int w = picture->getWidth();
    if (w <= 0)
        return;
    const juce::Graphics::ScopedSaveState saved(g);
    // The last tile usually sticks out and is cut by the clip: a width of 500 with a 213 pixel
    // picture puts tiles at 0, 213 and 426, the last showing 74 pixels. The saved state gives the
    // next segment its full clip back.
    g.reduceClipRegion(rect);
    for (int k = 0; k * w < rect.getWidth(); ++k)
        g.drawImageAt(*picture, rect.getX() + k * w, rect.getY());
}

// ShieldObj

void ShieldObj::draw(juce::Graphics& g, int style) const
{
    for (auto* segment : segments)
        segment->draw(g, style);
}

// ShieldImg

juce::CriticalSection ShieldImg::s_lockObj;
ShieldImg* ShieldImg::s_pcInstance = nullptr;

ShieldImg* ShieldImg::getInstance()
{
    // Two threads drawing for the first time together would otherwise each build a table.
    const juce::ScopedLock sl(s_lockObj);
    if (s_pcInstance == nullptr)
        s_pcInstance = new ShieldImg();
    return s_pcInstance;
}

ShieldImg::ShieldImg()
{
    const Shape shapes[7] = {KPM_SHIELD_SHAPE(h),    KPM_SHIELD_SHAPE(0to1), KPM_SHIELD_SHAPE(0to2),
                             KPM_SHIELD_SHAPE(1to0), KPM_SHIELD_SHAPE(1to2), KPM_SHIELD_SHAPE(2to0),
                             KPM_SHIELD_SHAPE(2to1)};
    for (int i = 0; i < 7; ++i)
    {
        // Decoded here rather than through the image cache: the cache belongs
        // to the message thread, and the table is made on first use by
        // whichever thread draws first.
        pictures[i][0] = juce::ImageFileFormat::loadFrom(shapes[i].plain, (size_t)shapes[i].plainSize);
        pictures[i][1] = juce::ImageFileFormat::loadFrom(shapes[i].lit, (size_t)shapes[i].litSize);
        pictures[i][2] = juce::ImageFileFormat::loadFrom(shapes[i].shadow, (size_t)shapes[i].shadowSize);
    }
    for (int f = 0; f < 4; ++f)
        for (int t = 0; t < 4; ++t)
        {
            const auto& tp = kTemplates[f][t];
            if (tp.shape == shapeNone)
                continue;
            auto* p = pictures[tp.shape];
            // The templates point into this object's own pictures array, which is why the table
            // must not be copied or moved. Pairs skipped above keep null pictures and draw
            // nothing.
            templates[f][t] = ShieldInf(&p[0], &p[1], &p[2], tp.yOffset);
        }
}

ShieldImg::~ShieldImg()
{
    const juce::ScopedLock sl(s_lockObj);
    if (s_pcInstance == this)
        s_pcInstance = nullptr;
}

ShieldInf ShieldImg::makeSegment(int from, int to, int x, int width) const
{
    ShieldInf segment;
    // Levels outside the table leave the default segment, whose null pictures give it height 0.
    if (from >= 0 && from <= 3 && to >= 0 && to <= 3)
        segment = templates[from][to];
    segment.setRect(x, jackLine, width);
    return segment;
}

// The cable list

namespace
{
void addSegment(ShieldObj& cable, int from, int to, int x, int width)
{
    cable.segments.add(new ShieldInf(ShieldImg::getInstance()->makeSegment(from, to, x, width)));
}
} // namespace

void buildShields(const FxChain& chain, int floorW, juce::OwnedArray<ShieldObj>& out)
{
    constexpr int pw = ShieldImg::pieceWidth;
    const int n = chain.size();
    // Index -1 stands for the floor's input, which becomes from entry 0.
    for (int s = -1; s < n; ++s)
    {
        TypeUI* source = s >= 0 ? chain[s] : nullptr;
        const FxState* state = s >= 0 ? chain.initialStateOf(s) : nullptr;
        if (s >= 0 && (source == nullptr || state == nullptr))
            continue;
        // At most two jacks, because the templates know only two jack heights, levels 1 and 2.
        const int jacks = s < 0 ? 1 : juce::jmin(2, source->getNumOfOutJacks());
        for (int j = 0; j < jacks; ++j)
        {
            int nextEntry = 0, nextJack = 0, route = 0;
            if (s < 0)
                chain.getInShieldInf(nextEntry, nextJack, route);
            else
            {
                const auto& row = state->getRouting();
                nextEntry = row.nextEntry[(size_t)j];
                nextJack = row.nextInJack[(size_t)j];
                route = row.shieldRoute[(size_t)j];
            }
            // Entry 0 means that the jack is not connected.
            if (nextEntry == 0)
                continue;
            const bool toOutput = nextEntry == outputEntry;
            TypeUI* target = toOutput ? nullptr : chain[nextEntry - 1];
            // A link into nothing (odd or corrupt patches) is not drawn.
            if (!toOutput && (target == nullptr || nextJack < 0 || nextJack >= target->getNumOfInJacks() ||
                              target->inJackPos(nextJack) == nullptr))
                continue;
            if (toOutput && (nextJack < 0 || nextJack > 1))
                continue;
            const juce::Rectangle<int>* outJack = s >= 0 ? source->outJackPos(j) : nullptr;
            if (s >= 0 && outJack == nullptr)
                continue;

            // Jack 0 is level 1 and jack 1 is level 2; a cable that has to pass other items runs
            // along level 3 when route is non-zero and along level 0 otherwise.
            const int f = j + 1, t = nextJack + 1, r = route != 0 ? 3 : 0;
            const int x0 = s < 0 ? 0 : source->rectOrg().getX() + outJack->getX();
            const int x1 = toOutput ? floorW : target->rectOrg().getX() + target->inJackPos(nextJack)->getX();

            auto cable = std::make_unique<ShieldObj>();
            cable->fromEntry = s + 1;
            cable->fromJack = j;
            cable->toEntry = nextEntry;
            cable->toJack = nextJack;
            // Entry s + 2 is the right-hand neighbour: item index 0 is entry 1, so a link to entry
            // 2 passes nothing. The last item, or the input of an empty chain, has nothing to pass
            // either.
            const bool direct = s == n - 1 || nextEntry == s + 2;
            if (direct && toOutput)
            {
                // The bend ends at the floor's right edge and the straight part fills the gap
                // before it: with floorW 1000 and x0 300 the bend covers 787 to 1000 and the
                // straight part is 487 wide.
                addSegment(*cable, f, t, x1 - pw, pw);
                addSegment(*cable, f, f, x0, floorW - x0 - pw);
            }
            else if (direct && s < 0)
            {
                // The bend comes first here, and the straight part starts at 212, one pixel over
                // the bend's last column, and still ends at x1.
                addSegment(*cable, f, t, 0, pw);
                addSegment(*cable, t, t, pw - 1, x1 - (pw - 1));
            }
            else if (direct)
                addSegment(*cable, f, t, x0, x1 - x0);
            else
            {
                // For the input, xs = -1 moves the straight part one pixel left over the first
                // bend. The width grows by that pixel, so it still ends at x1 - pw, where the last
                // bend begins.
                const int xs = s < 0 ? x0 - 1 : x0;
                addSegment(*cable, f, r, x0, pw);
                addSegment(*cable, r, r, xs + pw, x1 - xs - 2 * pw);
                addSegment(*cable, r, t, x1 - pw, pw);
            }
            out.add(cable.release());
        }
    }
}

ShieldObj* findShield(const juce::OwnedArray<ShieldObj>& shields, int entry, int jack, int side)
{
    for (auto* cable : shields)
    {
        // Several cables may end at one input jack; the one built first, from the leftmost source,
        // is returned. The array keeps ownership.
        if (side == 1 && cable->toEntry == entry && cable->toJack == jack)
            return cable;
        if (side == 2 && cable->fromEntry == entry && cable->fromJack == jack)
            return cable;
    }
    return nullptr;
}
