#pragma once
// Frames made in parallel by several workers and handed on one at a time in frame order.

#include <atomic>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

using FrameBytes = std::vector<unsigned char>;

// What the pipeline calls. Each worker thread calls begin once, then make for each frame it
// takes (its frames come in rising order), then end; deliver runs on the calling thread, in
// frame order, one frame at a time. A false result stops the pipeline and its error is kept.
struct FrameWork {
    std::int64_t frameCount = 0; // frames 0 .. frameCount - 1
    int workers = 1;             // 1 and up
    int aheadLimit = 0;          // frames made but not delivered, at most; 0: 2 per worker
    std::function<bool(int worker, std::string& error)> begin;
    std::function<bool(int worker, std::int64_t frame, FrameBytes& bytes, std::string& error)> make;
    std::function<void(int worker)> end;
    std::function<bool(std::int64_t frame, const FrameBytes& bytes, std::string& error)> deliver;
    const std::atomic<bool>* cancel = nullptr; // when set to true, the pipeline stops early
};

// Runs the work to the last frame. False when a call failed (with its error) or on cancel.
bool runFrameWork(const FrameWork& work, std::string& error);
