#pragma once
// A child process that makes frames on request: the parent sends a frame number down one pipe and
// reads the frame's bytes (or a failure) back from another. Each child has a GL driver of its
// own: Mesa's llvmpipe shares one rasterizer among the contexts of a process, and several
// contexts drawing at once in threads of one process crash it now and then (Mesa 22.3).

#include <sys/types.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

// The parent's end: used by one parent thread at a time; opened and closed on the main thread.
struct WorkerProcess {
    pid_t pid = -1;    // the child; -1 until started
    int requests = -1; // write end: frame numbers to the child
    int answers = -1;  // read end: status and bytes from the child
};

// The child's side: `begin` once (false: the child reports `error` and ends), then `make` per
// frame asked for. Both run in the child only.
struct WorkerSteps {
    std::function<bool(std::string& error)> begin;
    std::function<bool(std::int64_t frame, std::vector<unsigned char>& bytes, std::string& error)>
        make;
};

// Forks the child. Call before the parent starts any thread or opens any GL context: a forked
// child keeps only the calling thread. The child ignores SIGINT and SIGTERM and ends when its
// parent closes the request pipe.
bool startWorkerProcess(WorkerProcess& worker, const WorkerSteps& steps, std::string& error);
// The child's answer to its `begin`.
bool awaitWorkerReady(WorkerProcess& worker, std::string& error);
// Asks for one frame and waits for it.
bool askWorkerFrame(WorkerProcess& worker, std::int64_t frame, std::vector<unsigned char>& bytes,
                    std::string& error);
// Closes the pipes and waits for the child to end.
void stopWorkerProcess(WorkerProcess& worker);
