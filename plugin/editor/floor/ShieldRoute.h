#pragma once

// The floor's shielded cables: one picture table for the whole process, the
// segments a cable is made of, and the cable list a floor snapshot gives.
#include <juce_graphics/juce_graphics.h>

class FxChain;

// The style of one drawing pass.
enum ShieldType
{
    shieldPlain = 0,
    shieldLit = 1,
    shieldShadow = 2
};

// One piece of a cable: its three pictures (not owned), the y offset of its
// shape against the jack line and where it lies on the floor image.
class ShieldInf
{
public:
    ShieldInf() = default;
    ShieldInf(const juce::Image* plain, const juce::Image* lit, const juce::Image* shadow, int yOffset);

    // rectangle = (x, y + y offset, width, plain picture height).
    void setRect(int x, int y, int width);
    // Tiles the style's picture across the rectangle; other styles draw
    // nothing.
    void draw(juce::Graphics& g, int style) const;

    const juce::Image* plain = nullptr;
    const juce::Image* lit = nullptr;
    const juce::Image* shadow = nullptr;
    int yOffset = 0;
    juce::Rectangle<int> rect;
};

// One cable from an output jack (from entry, from jack) to an input jack
// (to entry, to jack); entries as the graph numbers them.
class ShieldObj
{
public:
    void draw(juce::Graphics& g, int style) const;

    juce::OwnedArray<ShieldInf> segments;
    int fromEntry = 0, fromJack = 0, toEntry = 0, toJack = 0;
    bool highlight = false;
};

// The 21 cable pictures and the 4 × 4 table of segment templates indexed
// [from level][to level]: 0 the upper route, 1 jack 0's height, 2 jack 1's,
// 3 the lower route.
class ShieldImg : public juce::DeletedAtShutdown
{
public:
    // Safe from any thread.
    static ShieldImg* getInstance();
    ~ShieldImg() override;

    // A segment of the template [from][to] placed at x on the jack line with
    // the given width; levels outside 0..3 give a segment that draws nothing.
    ShieldInf makeSegment(int from, int to, int x, int width) const;

    // The image line every drawable's first input jack stands on.
    static constexpr int jackLine = 233;
    // The width of every shape picture.
    static constexpr int pieceWidth = 213;

private:
    ShieldImg();
    static juce::CriticalSection s_lockObj;
    static ShieldImg* s_pcInstance;

    juce::Image pictures[7][3];
    ShieldInf templates[4][4];

    JUCE_DECLARE_NON_COPYABLE(ShieldImg)
};

// The cables of a floor snapshot whose drawables are already placed, in the
// order they are drawn. Items without a drawable, and links that point past
// the chain or past the target's jacks, give no cable.
void buildShields(const FxChain& chain, int floorW, juce::OwnedArray<ShieldObj>& out);

// The first cable at a jack: for an input jack (side 1) the one ending
// there, for an output jack (side 2) the one starting there; null when none.
ShieldObj* findShield(const juce::OwnedArray<ShieldObj>& shields, int entry, int jack, int side);
