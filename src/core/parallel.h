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

} // namespace quorvex
