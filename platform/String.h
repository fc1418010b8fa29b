// CString: an 8-bit string with no conversion, as the framework's reference-counted string behaves.
#pragma once

#include <string>

#include "Types.h"

class CString {
public:
    CString() = default;
    CString(const char* psz);
    CString(const char* pch, int nLength);
    explicit CString(char ch, int nRepeat = 1);

    int GetLength() const { return int(m_str.size()); }
    BOOL IsEmpty() const { return m_str.empty(); }
    // Out-of-range positions give '\0', never a fault.
    char GetAt(int nIndex) const;

    // The whole text when it is shorter than asked.
    CString Left(int nCount) const;
    CString Mid(int nFirst) const;
    CString Mid(int nFirst, int nCount) const;

    // Replaces every occurrence; returns how many were replaced.
    int Replace(const char* pszOld, const char* pszNew);
    int Find(char ch, int nStart = 0) const;
    int Find(const char* psz, int nStart = 0) const;

    // Loads an entry of the program's string table; FALSE, and empty, when there is none.
    BOOL LoadString(UINT nID);
    // printf-style. Never pass outside text as the format: hand it in as an argument of "%s".
    void Format(const char* pszFormat, ...) __attribute__((format(printf, 2, 3)));

    CString& operator=(const char* psz);
    CString& operator+=(const CString& s);
    CString& operator+=(const char* psz);
    CString& operator+=(char ch);
    friend CString operator+(const CString& a, const CString& b);
    friend CString operator+(const CString& a, const char* b);
    friend CString operator+(const char* a, const CString& b);

    // Case-sensitive comparison.
    int Compare(const char* psz) const;
    friend bool operator==(const CString& a, const CString& b) { return a.m_str == b.m_str; }
    friend bool operator==(const CString& a, const char* b) { return a.Compare(b) == 0; }

    operator LPCTSTR() const { return m_str.c_str(); }
    const char* GetString() const { return m_str.c_str(); }
    const std::string& str() const { return m_str; }

private:
    std::string m_str;
};

// Loads string nIDS and puts lpsz1 in place of its "%1".
void AfxFormatString1(CString& rString, UINT nIDS, LPCTSTR lpsz1);
