// Figures of a running process read from /proc.
#pragma once

#include <sys/types.h>

// Resident memory in KiB, or -1.
long ResidentKiB(pid_t pid);
// CPU time used by all threads of the process so far, in nanoseconds, or -1.
long long CpuNanoseconds(pid_t pid);

// Open descriptors (0 when they cannot be read), and how many of them are the wake-up eventfds
// that Qt gives every thread with an event loop: worker threads that Qt's pool starts and retires
// bring and take one each.
struct Descriptors {
    int total = 0;
    int eventfds = 0;
};
Descriptors OpenDescriptors(pid_t pid);
// Threads of the process, or 0.
int Threads(pid_t pid);
