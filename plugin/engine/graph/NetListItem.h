#pragma once

#include "ItemOwner.h"

#include <juce_core/juce_core.h>
#include <juce_graphics/juce_graphics.h>

#include <atomic>
#include <memory>
#include <vector>

// One parameter link of an effect description: editing parameter `source`
// also sets parameter `target` to step `step`.
struct PrmLink
{
    int source = 0;
    int target = 0;
    int step = 0;
};

// An item of a signal graph: a module wrapper (TypeLib) or a graph itself
// (NetList). Reference counted: the graph holding it, the editor's chain
// snapshot and each drawable hold one reference; the last release deletes it.
class NetListItem
{
public:
    enum NetListItemType
    {
        kindNone = 0,
        kindAmp = 1,
        kindCabinet = 2,
        kindMic = 3,
        kindAmpModel = 4,
        kindEffect = 5
    };

    // The kind is not taken from the argument: it starts at 0 and the
    // creator sets it.
    NetListItem(ItemOwner* owner, NetListItemType type);
    virtual ~NetListItem();
    NetListItem(const NetListItem&) = delete;
    NetListItem& operator=(const NetListItem&) = delete;

    virtual void setBlockSize(int frames) = 0;
    virtual void setSampleRate(double rate) = 0;
    virtual void processReplacing(double** in, double** out, int frames) = 0;
    virtual void efx_buf_clear() = 0;
    virtual bool efx_copy_chain(FxChainSink& chain) = 0;
    virtual int getNumOfInJacks() = 0;
    virtual int getNumOfOutJacks() = 0;
    virtual int getNumOfInSig(int jack) = 0;
    virtual int getNumOfOutSig(int jack) = 0;
    virtual int getStartNumInSig(int jack) = 0;
    virtual int getStartNumOutSig(int jack) = 0;
    virtual int getDryInSigNum() = 0;

    virtual void setPrm(int, int, bool) {}
    virtual int getPrm(int, bool) { return 0; }
    virtual int getPrmMaxInt(int) { return 0; }
    virtual bool getPrmDisp(int, juce::String&) { return false; }
    virtual int getPrmNum() { return 0; }
    virtual void initPrms() {}
    virtual void doTap(int, bool) {}
    virtual void setTime(int, double) {}
    virtual ItemControl* createCtrl(int) { return nullptr; }

    void retain();
    // Returns the new count while it is positive; at 0 the item is deleted.
    int release();
    int getReferenceCount() const { return referenceCount.load(); }

    juce::String& getKey() { return key; }
    ItemOwner* getOwner() const { return owner; }
    int getKind() const { return kind; }
    void setKind(int newKind) { kind = newKind; }

    // Loads the effect description "EfxType.xml" of the key once.
    void initGUI();
    juce::XmlElement* getDescription();
    const std::vector<PrmLink>& getLinks();

    juce::Image* getThumb();
    juce::Image* getBkgdImg();

    // The drawable, made on first use through the installed editor factory;
    // null without one. The item owns it.
    ItemUI* createUIOnDemand();
    ItemUI* getUI() const { return ui.get(); }

    // The item's row of its graph as last copied or to be imported; index =
    // output jack.
    int shieldRoutes[2] = {0, 0};
    int nextEntries[2] = {0, 0};
    int nextInJacks[2] = {0, 0};

    static constexpr const char* descriptionFile = "EfxType.xml";

protected:
    ItemOwner* const owner;
    juce::String key;
    int kind = kindNone;

private:
    bool guiLoaded = false;
    std::unique_ptr<juce::XmlElement> description;
    std::unique_ptr<ItemUI> ui;
    std::vector<PrmLink> links;
    std::atomic<int> referenceCount{0};
};
