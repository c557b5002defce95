#pragma once

#include <QByteArray>

#include <map>

// The bytes the generator makes for a count, made once per count and kept for
// the benchmark program's run (one cache per generator: each call site passes
// its own lambda).
template <class Generate> const QByteArray& generatedOnce(int count, Generate generate)
{
    static std::map<int, QByteArray> cache;
    auto it = cache.find(count);
    if (it == cache.end())
        it = cache.emplace(count, generate(count)).first;
    return it->second;
}
