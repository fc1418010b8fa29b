// The frame checksum: an 8-bit CRC, least significant bit first, polynomial 0x93 in its reversed
// form, starting at 0 and with no final inversion.
#include "app/Kestro.h"

namespace {
constexpr unsigned char kPolynomial = 0x93;
}

void UpdateChecksum(char ch, unsigned char* pCrc)
{
    unsigned char data = static_cast<unsigned char>(ch);
    for (int nBit = 0; nBit < 8; ++nBit) {
        if ((*pCrc ^ data) & 1)
            *pCrc = static_cast<unsigned char>((*pCrc >> 1) ^ kPolynomial);
        else
            *pCrc = static_cast<unsigned char>(*pCrc >> 1);
        data = static_cast<unsigned char>(data >> 1);
    }
}

CString ComputeChecksum(const CString& strText)
{
    unsigned char crc = 0;
    for (int i = 0; i < strText.GetLength(); ++i)
        UpdateChecksum(strText.GetAt(i), &crc);
    CString strDigits;
    strDigits.Format("%X", static_cast<unsigned>(crc));
    return strDigits;
}
