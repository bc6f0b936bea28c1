#include "common/stoprequest.h"

#include <csignal>

namespace {

// Written by the signal handler of any thread, read by every reader.
volatile std::sig_atomic_t stopFlag = 0; // 1 once a stop was asked for; 0 at start

} // namespace

void requestStop() {
    stopFlag = 1;
}

bool stopRequested() {
    return stopFlag != 0;
}

void clearStopRequest() {
    stopFlag = 0;
}
