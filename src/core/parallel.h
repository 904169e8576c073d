#pragma once

#include <algorithm>
#include <cstddef>
#include <functional>
#include <thread>
#include <vector>

namespace quorvex {

// How many threads share a long pass: the cores, at most four (a pass bound by the memory gains
// little from more).
inline std::size_t workerThreads() {
    return std::clamp(std::thread::hardware_concurrency(), 1u, 4u);
}

// Runs work(part) for every part 0 .. parts - 1, each on a thread of its own, the calling
// thread taking part 0; returns when all are done. Each part must touch only what is its own
// or what no part writes.
inline void inParts(std::size_t parts, const std::function<void(std::size_t part)>& work) {
    std::vector<std::thread> pool;
    for (std::size_t part = 1; part < parts; ++part)
        pool.emplace_back(work, part);
    work(0);
    for (std::thread& worker : pool)
        worker.join();
}

// The items part `part` of `parts` takes of `count` items: first .. end - 1, the shares as even
// as can be.
struct Share {
    std::size_t first, end;
};
inline Share shareOf(std::size_t count, std::size_t part, std::size_t parts) {
    return {count * part / parts, count * (part + 1) / parts};
}

// As inParts, each part with a copy of `shared` of its own to use (the calling thread's part
// with `shared` itself): for what keeps caches as it is used, as a colour rule does.
template <typename T, typename F>
void inPartsWithCopies(std::size_t parts, const T& shared, const F& work) {
    const std::vector<T> copies(parts > 0 ? parts - 1 : 0, shared);
    inParts(parts, [&](std::size_t part) { work(part, part == 0 ? shared : copies[part - 1]); });
}

} // namespace quorvex
