#pragma once
// The request to end the program, set from a signal handler. It is the one process-wide flag,
// because a handler can reach nothing else. Readers of user files stop delivering bytes once it
// is set, so no scan or load holds up the end.

// Async-signal-safe.
void requestStop();
bool stopRequested();
// For tests, which make requests of their own.
void clearStopRequest();
