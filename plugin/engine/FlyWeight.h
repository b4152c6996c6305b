#pragma once

#include <juce_core/juce_core.h>
#include <juce_graphics/juce_graphics.h>

class FlyWeightNodeBase
{
public:
    explicit FlyWeightNodeBase(const juce::String& nodeName)
        : name(nodeName)
    {
    }
    virtual ~FlyWeightNodeBase() = default;

    const juce::String name;
};

// One cached object, owned: deleted with the holder.
template <class T> class FlyWeightObj : public FlyWeightNodeBase
{
public:
    FlyWeightObj(const juce::String& objName, T* object)
        : FlyWeightNodeBase(objName)
        , obj(object)
    {
    }
    ~FlyWeightObj() override { delete obj; }

    T* getObj() const { return obj; }

private:
    T* obj;

    JUCE_DECLARE_NON_COPYABLE(FlyWeightObj)
};

// A named, reference-counted node of the cache. The message thread and the
// drawing threads share the tree, so every operation holds the one lock of the
// tree it belongs to (recursive: a caller may hold it across a lookup and the
// addObj that fills the gap).
class FlyWeightNode : public FlyWeightNodeBase
{
public:
    FlyWeightNode(const juce::String& nodeName, FlyWeightNode* parentNode, juce::CriticalSection& treeLock);
    ~FlyWeightNode() override;

    FlyWeightNode* retain();
    void release();
    int getReferenceCount() const;

    // Slash-separated node names, each matched exactly; missing nodes are
    // created with a count of 0. Never null.
    FlyWeightNode* getNode(const juce::String& path);

    template <class T> T* getObj(const juce::String& objName)
    {
        const juce::ScopedLock sl(lock);

        for (auto* child : children)
            if (auto* holder = dynamic_cast<FlyWeightObj<T>*>(child))
                if (holder->name == objName)
                    return holder->getObj();

        return nullptr;
    }

    // Replaces (and deletes) an object of the same name; the node owns the
    // object from then on.
    template <class T> void addObj(const juce::String& objName, T* object)
    {
        const juce::ScopedLock sl(lock);

        for (int i = 0; i < children.size(); ++i)
        {
            if (auto* holder = dynamic_cast<FlyWeightObj<T>*>(children.getUnchecked(i)))
            {
                if (holder->name == objName)
                {
                    children.remove(i);
                    delete holder;
                    break;
                }
            }
        }

        children.add(new FlyWeightObj<T>(objName, object));
    }

    juce::CriticalSection& getLock() const { return lock; }

private:
    FlyWeightNode* _childNode(const juce::String& childName);

    int referenceCount = 0;
    juce::Array<FlyWeightNodeBase*> children;
    FlyWeightNode* const parent;
    juce::CriticalSection& lock;

    JUCE_DECLARE_NON_COPYABLE(FlyWeightNode)
};

// The process-wide cache of decoded images, one tree under "KPMPluginRoot".
class FlyWeight
{
public:
    static FlyWeight* getInstance();
    static void deleteInstance();

    virtual ~FlyWeight();

    FlyWeightNode* getNode(const juce::String& path);
    FlyWeightNode* getAndRetainNode(const juce::String& path);
    void releaseNode(const juce::String& path);

    // Held across a lookup and the addObj that fills a miss, so two threads
    // never decode the same image into one slot.
    juce::CriticalSection& getLock() { return treeLock; }

private:
    template <class> friend class KSingletonHolder;
    FlyWeight();

    juce::CriticalSection treeLock;
    FlyWeightNode* root;

    JUCE_DECLARE_NON_COPYABLE(FlyWeight)
};
