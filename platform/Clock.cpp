#include "Clock.h"

#include <time.h>

void _ftime(_timeb* pTime)
{
    timespec ts{};
    clock_gettime(CLOCK_REALTIME, &ts);
    pTime->time = ts.tv_sec;
    pTime->millitm = static_cast<unsigned short>(ts.tv_nsec / 1000000);
}
