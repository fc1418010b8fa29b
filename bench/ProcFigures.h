// Figures of a running process read from /proc.
#pragma once

#include <sys/types.h>

// Resident memory in KiB, or -1.
long ResidentKiB(pid_t pid);
// CPU time used by all threads of the process so far, in nanoseconds, or -1.
long long CpuNanoseconds(pid_t pid);
