#pragma once
// How the C library's heap treats memory given back, set once at the start of the program.

// Keeps freed memory for reuse instead of returning it to the system at once. Mesa's software
// renderer takes tens of megabytes of bins for every frame and frees them when the frame is
// done; returned to the system, they would be faulted in and zero-filled again in the next
// frame. Buffers up to 32 MiB (the bitmaps read at start-up) come from the heap as well, so one
// freed bitmap's pages serve the next. The peak the program reaches does not grow; the resident
// size just stays near it. Call before anything is allocated in earnest.
void keepFreedMemoryForReuse();
