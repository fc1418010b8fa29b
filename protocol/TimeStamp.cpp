#include "app/Kestro.h"

CString FormatTimeStamp(int nHour, int nMinute, int nSecond, int nMillisecond)
{
    CString strStamp;
    strStamp.Format("%02d:%02d:%02d.%03d - ", nHour, nMinute, nSecond, nMillisecond);
    return strStamp;
}
