/*
 * Holds what graph items have in common: a reference count, a lazily loaded description with its
 * parameter links, cached images and a drawable. Requests for the description, links, images or
 * drawable go through initGUI first, so the XML for the key is read on first use and not again.
 * Images live in the shared FlyWeight cache under a node that initGUI retains and the destructor
 * releases. Drawables come from whichever ItemEditorFactory is installed, so the graph code also
 * runs without an editor.
 */
#include "NetListItem.h"

#include "AppInfo.h"
#include "ArchiveReader.h"
#include "FlyWeight.h"
#include "KXMLLib.h"
#include "hosting/FxInstance.h"
#include "hosting/TypeNames.h"

namespace
{
std::atomic<ItemEditorFactory*> installedFactory{nullptr};

bool isParameterIndex(int index) { return index >= 0 && index < maxModuleParameters; }

// The image from the shared cache under the type's node, decoded from the
// type's resources on a miss.
juce::Image* imageOf(const juce::String& key, const juce::String& name)
{
    if (name.isEmpty())
        return nullptr;
    auto* cache = FlyWeight::getInstance();
    if (cache == nullptr)
        return nullptr;
    // Held over lookup, decoding and insertion, so that two threads asking here for the same image
    // cannot both miss and add it twice.
    const juce::ScopedLock sl(cache->getLock());
    FlyWeightNode* node = cache->getNode(key);
    if (auto* image = node->getObj<juce::Image>(name))
        return image;
    juce::Image* image = ArchiveReader::createImage(AppInfo::getImgPathOf(key, name));
    if (image != nullptr)
        node->addObj(name, image);
    return image;
}
} // namespace

void ItemEditorFactory::install(ItemEditorFactory* factory) { installedFactory.store(factory); }

ItemEditorFactory* ItemEditorFactory::get() { return installedFactory.load(); }

NetListItem::NetListItem(ItemOwner* itemOwner, NetListItemType)
    : owner(itemOwner)
{
}

NetListItem::~NetListItem()
{
    // The node reference was taken in initGUI, so it is given back only if initGUI ran to its end.
    if (guiLoaded)
        if (auto* cache = FlyWeight::getInstance())
            cache->releaseNode(key);
}

void NetListItem::retain() { referenceCount.fetch_add(1, std::memory_order_relaxed); }

int NetListItem::release()
{
    // fetch_sub returns the old count, hence the - 1: from 1 the result is 0 and the item goes.
    // The acquire-release order makes the writes of the other holders visible to the thread that
    // deletes.
    const int count = referenceCount.fetch_sub(1, std::memory_order_acq_rel) - 1;
    if (count <= 0)
    {
        delete this;
        return 0;
    }
    return count;
}

void NetListItem::initGUI()
{
    if (guiLoaded)
        return;

    // The key comes from patch data and names a folder of the resources:
    // only a plain type name may do so.
    if (isPlainTypeName(key.toStdString()))
    {
        const juce::String path = AppInfo::getResourcePathOf(key) + juce::File::getSeparatorString() + descriptionFile;
        const juce::String text = ArchiveReader::createString(path);
        if (text.isNotEmpty() && KXMLDocument::isSafeToParse(text))
            description = juce::parseXML(text);
    }

    if (description != nullptr)
    {
        if (auto* ctrls = description->getChildByName("Ctrls"))
        {
            for (auto* ctrl : ctrls->getChildWithTagNameIterator("Ctrl"))
            {
                const int source = ctrl->getIntAttribute("prm", 0);
                auto* setWhenEdited = ctrl->getChildByName("SetWhenEdited");
                if (setWhenEdited == nullptr)
                    continue;
                for (auto* willSet : setWhenEdited->getChildWithTagNameIterator("WillSet"))
                {
                    // A WillSet without Prm gets target -1 and is dropped below, while a missing
                    // To means step 0.
                    PrmLink link{source, KXMLLib::searchGetInt(willSet, "Prm", -1),
                                 KXMLLib::searchGetInt(willSet, "To", 0)};
                    // A link may only name parameters the item keeps.
                    if (isParameterIndex(link.source) && isParameterIndex(link.target))
                        links.push_back(link);
                }
            }
        }
    }

    if (auto* cache = FlyWeight::getInstance())
        cache->getAndRetainNode(key);
    // Set even when no description was found, so a missing or rejected file is not looked for
    // again.
    guiLoaded = true;
}

juce::XmlElement* NetListItem::getDescription()
{
    initGUI();
    return description.get();
}

const std::vector<PrmLink>& NetListItem::getLinks()
{
    initGUI();
    return links;
}

juce::Image* NetListItem::getThumb()
{
    initGUI();
    if (description == nullptr)
        return nullptr;
    return imageOf(key, KXMLLib::searchGetString(description.get(), "Total/Thumb"));
}

juce::Image* NetListItem::getBkgdImg()
{
    initGUI();
    if (description == nullptr)
        return nullptr;
    return imageOf(key, KXMLLib::searchGetString(description.get(), "Total/BkgdImg/Img"));
}

ItemUI* NetListItem::createUIOnDemand()
{
    initGUI();
    // With no factory installed ui stays null, and a later call tries again.
    if (ui == nullptr)
        if (auto* factory = ItemEditorFactory::get())
            ui.reset(factory->createUI(*this, description.get(), owner, kind));
    return ui.get();
}
