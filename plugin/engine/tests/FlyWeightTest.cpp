/*
 * Exercises the shared cache tree and the singleton holder, from one thread and from several.
 * Nodes are reached by path, counted by retain and release, and own the objects added to them.
 * Tracked objects raise and lower a global counter, so the tests can see when the cache deletes
 * something. The fixture starts each test with a new cache and checks at the end that destroying
 * it leaves no object alive.
 */
#include "FlyWeight.h"
#include "KSingleton.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

namespace
{
// Atomic because the threaded test creates and deletes tracked objects on several threads.
std::atomic<int> liveObjects{0};

// Stands in for a cached image where the test must see it deleted.
struct Tracked
{
    Tracked() { ++liveObjects; }
    ~Tracked() { --liveObjects; }
};

class FlyWeightTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The old cache goes before the counter is cleared. In the other order, objects it still
        // held would take the counter below zero.
        FlyWeight::deleteInstance();
        liveObjects = 0;
        cache = FlyWeight::getInstance();
        ASSERT_NE(cache, nullptr);
    }

    void TearDown() override
    {
        FlyWeight::deleteInstance();
        EXPECT_EQ(liveObjects, 0) << "the cache must delete what it holds";
    }

    FlyWeight* cache = nullptr;
};

TEST_F(FlyWeightTest, NodeLivesWhileItIsRetained)
{
    // Retained twice, here and on the next line, so the first release leaves a count of 1 and the
    // node stays.
    cache->getAndRetainNode("Catalog");
    auto* node = cache->getAndRetainNode("Catalog");
    node->addObj("page", new Tracked);
    node->getNode("Page0")->addObj("thumb", new Tracked);
    cache->releaseNode("Catalog");

    EXPECT_EQ(cache->getNode("Catalog"), node);
    EXPECT_EQ(node->getReferenceCount(), 1);
    EXPECT_EQ(liveObjects, 2);

    cache->releaseNode("Catalog");
    EXPECT_EQ(liveObjects, 0) << "the last release deletes the node with its images and child nodes";

    // getNode makes a missing node but does not retain it, hence the count of 0. The null object
    // shows that this is a new node and not the old one.
    auto* fresh = cache->getNode("Catalog");
    EXPECT_EQ(fresh->getReferenceCount(), 0);
    EXPECT_EQ(fresh->getObj<Tracked>("page"), nullptr);
}

TEST_F(FlyWeightTest, AddingUnderAnExistingNameReplacesTheOldObject)
{
    auto* node = cache->getNode("Room");
    auto* first = new Tracked;
    auto* second = new Tracked;
    auto* other = new Tracked;
    node->addObj("knob.png", first);
    node->addObj("other.png", other);
    node->addObj("knob.png", second);

    // Three were made and the replaced one was deleted by addObj, so two are left. The test must
    // not touch first after that.
    EXPECT_EQ(liveObjects, 2);
    EXPECT_EQ(node->getObj<Tracked>("knob.png"), second);
    EXPECT_EQ(node->getObj<Tracked>("other.png"), other);
    EXPECT_EQ(node->getObj<Tracked>("KNOB.png"), nullptr);
}

TEST_F(FlyWeightTest, PathsNameNodesExactlyAndKeepNodesApartFromImages)
{
    // One call creates both levels of the path, and stepping down one name at a time arrives at
    // the same node.
    auto* page = cache->getNode("Catalog/Page3");
    EXPECT_EQ(cache->getNode("Catalog")->getNode("Page3"), page);
    EXPECT_NE(cache->getNode("catalog/Page3"), page);

    auto* node = cache->getNode("Amp");
    auto* image = new juce::Image(juce::Image::ARGB, 2, 2, true);
    node->addObj("x", image);
    auto* child = node->getNode("x");

    EXPECT_NE(child, nullptr);
    EXPECT_EQ(node->getObj<juce::Image>("x"), image);
    EXPECT_EQ(child->getObj<juce::Image>("x"), nullptr);
    EXPECT_EQ(node->getObj<Tracked>("x"), nullptr) << "an object is found only as its own type";
}

// The message thread and the two drawing threads use the cache at once.
TEST_F(FlyWeightTest, ThreeThreadsShareTheTree)
{
    // This reference keeps the count above zero while the threads retain and release the same
    // node. Without it, a release could delete the node together with the pages that are counted
    // at the end.
    cache->getAndRetainNode("Catalog");

    std::vector<std::thread> threads;
    for (int t = 0; t < 3; ++t)
    {
        threads.emplace_back(
            [this, t]
            {
                for (int i = 0; i < 2000; ++i)
                {
                    const juce::String key = "Mod" + juce::String(i % 5);
                    auto* node = cache->getAndRetainNode(key);
                    {
                        // Held across both the look and the add. Otherwise two threads could both
                        // find the object missing, and the second would replace, and so delete,
                        // the one just added.
                        const juce::ScopedLock sl(cache->getLock());
                        if (node->getObj<Tracked>("knob") == nullptr)
                            node->addObj("knob", new Tracked);
                    }
                    // The offset t makes the threads work on different pages at the same step.
                    // Each add replaces the page's earlier object, so 6000 adds end with seven
                    // objects.
                    cache->getNode("Catalog/Page" + juce::String((i + t) % 7))->addObj("page", new Tracked);
                    cache->getAndRetainNode("Catalog");
                    cache->releaseNode("Catalog");
                    cache->releaseNode(key);
                }
            });
    }

    for (auto& thread : threads)
        thread.join();

    EXPECT_EQ(cache->getNode("Catalog")->getReferenceCount(), 1);
    EXPECT_EQ(liveObjects, 7) << "one page image per page node, the module nodes released";
}

TEST_F(FlyWeightTest, ConcurrentFirstUseMakesOneInstance)
{
    FlyWeight::deleteInstance();

    std::vector<FlyWeight*> seen(8, nullptr);
    std::vector<std::thread> threads;
    // All ask at once: none starts before every one is running.
    std::atomic<size_t> ready{0};
    for (size_t t = 0; t < seen.size(); ++t)
        threads.emplace_back(
            [&seen, &ready, t]
            {
                ++ready;
                // Holds each thread until all eight have counted themselves in, so the first calls
                // to getInstance come as close together as possible.
                while (ready.load() < seen.size())
                    std::this_thread::yield();
                seen[t] = FlyWeight::getInstance();
            });
    for (auto& thread : threads)
        thread.join();

    ASSERT_NE(seen[0], nullptr);
    for (auto* instance : seen)
        EXPECT_EQ(instance, seen[0]);
}

struct Reentrant
{
    // Asks for the instance while it is still being created. The holder must answer null here and
    // neither create a second object nor wait for itself.
    Reentrant() { seenFromConstructor = KSingletonHolder<Reentrant>::get(); }
    Reentrant* seenFromConstructor;
};

TEST(KSingletonTest, CreationFromTheConstructorItselfGetsNull)
{
    auto* instance = KSingletonHolder<Reentrant>::get();
    ASSERT_NE(instance, nullptr);
    EXPECT_EQ(instance->seenFromConstructor, nullptr);
    EXPECT_EQ(KSingletonHolder<Reentrant>::get(), instance);
    // The holder keeps its object beyond the test, so it is destroyed by hand.
    KSingletonHolder<Reentrant>::destroy();
}
} // namespace
