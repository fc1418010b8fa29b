// Figures of a running process read from /proc.
#pragma once

#include <sys/types.h>

// Resident memory in KiB, or -1.
long ResidentKiB(pid_t pid);
// In the AddressSanitizer build freed memory waits in a quarantine of up to 256 MB, so resident
// memory tells of the sanitizer more than of the program: bounds on it hold in the ordinary build.
constexpr bool kResidentMemoryIsTheProgramsOwn =
#if defined(__SANITIZE_ADDRESS__)
    false;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
    false;
#else
    true;
#endif
#else
    true;
#endif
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
// The lowest descriptor number the process does not use: the next one it would get.
int LowestFreeDescriptor(pid_t pid);
// Threads of the process, or 0.
int Threads(pid_t pid);
