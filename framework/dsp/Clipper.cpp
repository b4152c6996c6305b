/*
 * Builds lookup tables on demand and keeps them per key, under one lock.
 */
#include "dsp/Clipper.h"

Clipper::Clipper()
{
    table[0] = kHalfSize;
    for (int i = 1; i < kTableSize; ++i)
        table[i] = 0.0;
}

const Clipper* ClipperCache::get(double key, const Filler& fill)
{
    std::lock_guard<std::mutex> hold(mutex);
    for (const Entry& e : entries)
        if (e.key == key)
            return e.table.get();
    auto built = std::make_unique<Clipper>();
    if (fill)
        fill(*built);
    built->table[0] = Clipper::kHalfSize;
    // Entries own their tables through pointers, so growth of the vector leaves pointers handed
    // out earlier valid.
    entries.push_back(Entry{key, std::move(built)});
    return entries.back().table.get();
}

int ClipperCache::size() const
{
    std::lock_guard<std::mutex> hold(mutex);
    return static_cast<int>(entries.size());
}
