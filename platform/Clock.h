// The run-time library's clock: the current time with milliseconds.
#pragma once

#include <ctime>

struct _timeb {
    std::time_t time;
    unsigned short millitm;
};

void _ftime(_timeb* pTime);
