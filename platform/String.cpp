#include "String.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "Resources.h"

CString::CString(const char* psz) : m_str(psz ? psz : "") {}

CString::CString(const char* pch, int nLength) : m_str(pch, nLength > 0 ? size_t(nLength) : 0) {}

CString::CString(char ch, int nRepeat) : m_str(nRepeat > 0 ? size_t(nRepeat) : 0, ch) {}

char CString::GetAt(int nIndex) const
{
    return nIndex >= 0 && nIndex < GetLength() ? m_str[size_t(nIndex)] : '\0';
}

CString CString::Left(int nCount) const
{
    if (nCount <= 0)
        return CString();
    return CString(m_str.data(), nCount < GetLength() ? nCount : GetLength());
}

CString CString::Mid(int nFirst) const { return Mid(nFirst, GetLength()); }

CString CString::Mid(int nFirst, int nCount) const
{
    if (nFirst < 0)
        nFirst = 0;
    if (nFirst >= GetLength() || nCount <= 0)
        return CString();
    if (nCount > GetLength() - nFirst)
        nCount = GetLength() - nFirst;
    return CString(m_str.data() + nFirst, nCount);
}

int CString::Replace(const char* pszOld, const char* pszNew)
{
    const size_t nOld = pszOld ? std::strlen(pszOld) : 0;
    if (nOld == 0)
        return 0;
    const std::string strNew = pszNew ? pszNew : "";
    std::string result;
    int nCount = 0;
    size_t pos = 0;
    for (size_t hit; (hit = m_str.find(pszOld, pos, nOld)) != std::string::npos; pos = hit + nOld) {
        result.append(m_str, pos, hit - pos);
        result += strNew;
        ++nCount;
    }
    if (nCount) {
        result.append(m_str, pos, std::string::npos);
        m_str.swap(result);
    }
    return nCount;
}

int CString::Find(char ch, int nStart) const
{
    if (nStart < 0 || nStart >= GetLength())
        return -1;
    const size_t pos = m_str.find(ch, size_t(nStart));
    return pos == std::string::npos ? -1 : int(pos);
}

int CString::Find(const char* psz, int nStart) const
{
    if (!psz || nStart < 0 || nStart > GetLength())
        return -1;
    const size_t pos = m_str.find(psz, size_t(nStart));
    return pos == std::string::npos ? -1 : int(pos);
}

BOOL CString::LoadString(UINT nID)
{
    const char* psz = AfxFindString(nID);
    m_str = psz ? psz : "";
    return psz != nullptr;
}

void CString::Format(const char* pszFormat, ...)
{
    // One pass for the short texts the program formats (stamps, checksums, sensor pairs); a
    // second one only when the text is longer than the buffer.
    char buf[256];
    va_list args;
    va_start(args, pszFormat);
    va_list copy;
    va_copy(copy, args);
    const int n = std::vsnprintf(buf, sizeof buf, pszFormat, copy);
    va_end(copy);
    if (n < 0) {
        m_str.clear();
    } else if (size_t(n) < sizeof buf) {
        m_str.assign(buf, size_t(n));
    } else {
        std::string out(size_t(n) + 1, '\0');
        std::vsnprintf(out.data(), out.size(), pszFormat, args);
        out.resize(size_t(n));
        m_str.swap(out);
    }
    va_end(args);
}

CString& CString::operator=(const char* psz)
{
    m_str = psz ? psz : "";
    return *this;
}

CString& CString::operator+=(const CString& s)
{
    m_str += s.m_str;
    return *this;
}

CString& CString::operator+=(const char* psz)
{
    if (psz)
        m_str += psz;
    return *this;
}

CString& CString::operator+=(char ch)
{
    m_str += ch;
    return *this;
}

CString operator+(const CString& a, const CString& b)
{
    CString s(a);
    s += b;
    return s;
}

CString operator+(const CString& a, const char* b)
{
    CString s(a);
    s += b;
    return s;
}

CString operator+(const char* a, const CString& b)
{
    CString s(a);
    s += b;
    return s;
}

int CString::Compare(const char* psz) const { return m_str.compare(psz ? psz : ""); }

void AfxFormatString1(CString& rString, UINT nIDS, LPCTSTR lpsz1)
{
    rString.LoadString(nIDS);
    // Only the first "%1" is taken; the argument itself is never scanned for markers.
    const int pos = rString.Find("%1");
    if (pos >= 0)
        rString = rString.Left(pos) + (lpsz1 ? lpsz1 : "") + rString.Mid(pos + 2);
}
