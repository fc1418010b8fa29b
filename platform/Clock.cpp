#include "Clock.h"

#include <time.h>

void _ftime(_timeb* pTime)
{
    timespec ts{};
    clock_gettime(CLOCK_REALTIME, &ts);
    tm local{};
    localtime_r(&ts.tv_sec, &local);
    pTime->time = ts.tv_sec;
    pTime->millitm = static_cast<unsigned short>(ts.tv_nsec / 1000000);
    pTime->timezone = static_cast<short>(-local.tm_gmtoff / 60);
    pTime->dstflag = static_cast<short>(local.tm_isdst > 0);
}
