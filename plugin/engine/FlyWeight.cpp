#include "FlyWeight.h"

#include "KPMSplitString.h"
#include "KSingleton.h"

FlyWeightNode::FlyWeightNode(const juce::String& nodeName, FlyWeightNode* parentNode, juce::CriticalSection& treeLock)
    : FlyWeightNodeBase(nodeName)
    , parent(parentNode)
    , lock(treeLock)
{
}

FlyWeightNode::~FlyWeightNode()
{
    const juce::ScopedLock sl(lock);

    for (int i = children.size(); --i >= 0;)
        delete children.getUnchecked(i);

    children.clear();
}

FlyWeightNode* FlyWeightNode::retain()
{
    const juce::ScopedLock sl(lock);
    ++referenceCount;
    return this;
}

void FlyWeightNode::release()
{
    const juce::ScopedLock sl(lock);

    // The root belongs to the cache itself and never deletes itself.
    if (--referenceCount > 0 || parent == nullptr)
        return;

    parent->children.removeFirstMatchingValue(this);
    delete this;
}

int FlyWeightNode::getReferenceCount() const
{
    const juce::ScopedLock sl(lock);
    return referenceCount;
}

FlyWeightNode* FlyWeightNode::_childNode(const juce::String& childName)
{
    for (auto* child : children)
        if (auto* node = dynamic_cast<FlyWeightNode*>(child))
            if (node->name == childName)
                return node;

    auto* created = new FlyWeightNode(childName, this, lock);
    children.add(created);
    return created;
}

FlyWeightNode* FlyWeightNode::getNode(const juce::String& path)
{
    const juce::ScopedLock sl(lock);

    juce::StringArray steps;
    KPMUtilities::SplitString(steps, path, '/');

    auto* node = this;

    for (const auto& step : steps)
        node = node->_childNode(step);

    return node;
}

//==============================================================================
FlyWeight::FlyWeight()
    : root(new FlyWeightNode("KPMPluginRoot", nullptr, treeLock))
{
}

FlyWeight::~FlyWeight()
{
    const juce::ScopedLock sl(treeLock);
    delete root;
    root = nullptr;
}

FlyWeight* FlyWeight::getInstance() { return KSingletonHolder<FlyWeight>::get(); }

void FlyWeight::deleteInstance() { KSingletonHolder<FlyWeight>::destroy(); }

FlyWeightNode* FlyWeight::getNode(const juce::String& path)
{
    const juce::ScopedLock sl(treeLock);
    return root != nullptr ? root->getNode(path) : nullptr;
}

FlyWeightNode* FlyWeight::getAndRetainNode(const juce::String& path)
{
    const juce::ScopedLock sl(treeLock);
    auto* node = getNode(path);
    return node != nullptr ? node->retain() : nullptr;
}

void FlyWeight::releaseNode(const juce::String& path)
{
    const juce::ScopedLock sl(treeLock);

    if (auto* node = getNode(path))
        node->release();
}
