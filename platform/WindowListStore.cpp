#include "WindowListStore.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include "SocketCalls.h"

namespace afx_windows {

namespace {

constexpr const char* kDirName = "afx-windows";
constexpr const char* kInfoSuffix = ".info";
constexpr std::size_t kMaxInfoSize = 8192; // a title of a few thousand bytes at most
constexpr std::size_t kMaxEntries = 1000;
constexpr int kMakeTries = 3;
// The longest entry socket name, "/<pid>-<serial>.sock" (7 and 10 digits), must still fit the 108
// bytes of a socket address with its terminating zero.
constexpr std::size_t kMaxDirLength = 107 - (1 + 7 + 1 + 10 + 5);

std::string OctalMode(unsigned nMode)
{
    char sz[8];
    std::snprintf(sz, sizeof sz, "%04o", nMode & 07777u);
    return sz;
}

bool EndsWith(const std::string& s, const char* pszSuffix)
{
    const std::size_t n = std::strlen(pszSuffix);
    return s.size() >= n && s.compare(s.size() - n, n, pszSuffix) == 0;
}

// "<pid>-<serial>": digits, one dash, digits. Anything else in the directory is not ours to read.
bool IsEntryName(const std::string& s)
{
    const std::size_t nDash = s.find('-');
    if (nDash == 0 || nDash == std::string::npos || nDash + 1 == s.size() || s.size() > 40)
        return false;
    for (std::size_t i = 0; i < s.size(); ++i)
        if (i != nDash && (s[i] < '0' || s[i] > '9'))
            return false;
    return true;
}

bool ReadSmallFile(const std::string& strPath, std::string& strOut)
{
    // O_NONBLOCK: a FIFO planted under an info name must not hang us; only regular files are read.
    const int fd = ::open(strPath.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
    if (fd < 0)
        return false;
    struct stat st { };
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_uid != ::geteuid()
        || std::size_t(st.st_size) > kMaxInfoSize) {
        ::close(fd);
        return false;
    }
    strOut.assign(std::size_t(st.st_size), '\0');
    std::size_t nDone = 0;
    while (nDone < strOut.size()) {
        const long n = ::read(fd, strOut.data() + nDone, strOut.size() - nDone);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        nDone += std::size_t(n);
    }
    ::close(fd);
    strOut.resize(nDone);
    return true;
}

// Takes "<key> <decimal>\n" at nPos.
bool TakeNumber(const std::string& s, std::size_t& nPos, const std::string& strKey, long long& nValue)
{
    if (s.compare(nPos, strKey.size(), strKey) != 0)
        return false;
    std::size_t i = nPos + strKey.size();
    const bool bNegative = i < s.size() && s[i] == '-';
    if (bNegative)
        ++i;
    const std::size_t nDigits = i;
    long long n = 0;
    for (; i < s.size() && s[i] >= '0' && s[i] <= '9' && i - nDigits < 18; ++i)
        n = n * 10 + (s[i] - '0');
    if (i == nDigits || i >= s.size() || s[i] != '\n')
        return false;
    nValue = bNegative ? -n : n;
    nPos = i + 1;
    return true;
}

// "afx-window 1\npid <n>\nstamp <n>\ntitle <the title's bytes, to the end>"
bool ParseInfo(const std::string& s, EntryInfo& info)
{
    static const std::string kHead = "afx-window 1\n";
    static const std::string kTitle = "title ";
    std::size_t nPos = kHead.size();
    long long nPid = 0;
    long long nStamp = 0;
    if (s.compare(0, kHead.size(), kHead) != 0 || !TakeNumber(s, nPos, "pid ", nPid)
        || !TakeNumber(s, nPos, "stamp ", nStamp) || s.compare(nPos, kTitle.size(), kTitle) != 0 || nPid <= 0)
        return false;
    info.pid = long(nPid);
    info.stamp = nStamp;
    info.title = s.substr(nPos + kTitle.size());
    return true;
}

bool WriteAll(int fd, const std::string& s)
{
    std::size_t nDone = 0;
    while (nDone < s.size()) {
        const long n = ::write(fd, s.data() + nDone, s.size() - nDone);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        nDone += std::size_t(n);
    }
    return true;
}

} // namespace

bool ComesBefore(const EntryInfo& a, const EntryInfo& b)
{
    if (a.stamp != b.stamp)
        return a.stamp > b.stamp;
    return a.name < b.name;
}

std::int64_t Now()
{
    timespec ts {};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return std::int64_t(ts.tv_sec) * 1000000000 + ts.tv_nsec;
}

bool DirectoryGone(const std::string& strDir)
{
    struct stat st { };
    return ::lstat(strDir.c_str(), &st) != 0 && errno == ENOENT;
}

bool IsPrivateDirectory(const std::string& strPath, std::string* pstrWhy)
{
    struct stat st { };
    std::string strWhy;
    if (::lstat(strPath.c_str(), &st) != 0)
        strWhy = strPath + ": " + std::strerror(errno);
    else if (S_ISLNK(st.st_mode))
        strWhy = strPath + " is a symbolic link";
    else if (!S_ISDIR(st.st_mode))
        strWhy = strPath + " is not a directory";
    else if (st.st_uid != ::geteuid())
        strWhy = strPath + " belongs to user " + std::to_string(st.st_uid);
    else if ((st.st_mode & (S_IRWXG | S_IRWXO)) != 0)
        strWhy = strPath + " is open to other users (mode " + OctalMode(st.st_mode) + ")";
    if (pstrWhy)
        *pstrWhy = strWhy;
    return strWhy.empty();
}

std::string WantedDirectory()
{
    const char* pszRuntime = std::getenv("XDG_RUNTIME_DIR");
    if (pszRuntime && pszRuntime[0] == '/')
        return std::string(pszRuntime) + "/" + kDirName;
    return std::string("/tmp/") + kDirName + "-" + std::to_string(::geteuid());
}

std::string ListDirectory(std::string* pstrWhy)
{
    const std::string strDir = WantedDirectory();
    if (strDir.size() > kMaxDirLength) {
        if (pstrWhy)
            *pstrWhy = "the socket paths in " + strDir + " would pass the 108 bytes of a socket address";
        return {};
    }
    // A cleaner may remove the directory between our mkdir and our look at it: made again, a few
    // times, and then left to the next use without a word.
    for (int nTry = 0; nTry < kMakeTries; ++nTry) {
        if (::mkdir(strDir.c_str(), 0700) != 0 && errno != EEXIST) {
            if (pstrWhy)
                *pstrWhy = "cannot make " + strDir + ": " + std::strerror(errno);
            return {};
        }
        // Whoever made it, it must be ours alone: others could otherwise plant entries or read ours.
        std::string strWhy;
        if (IsPrivateDirectory(strDir, &strWhy))
            return strDir;
        if (DirectoryGone(strDir))
            continue;
        if (pstrWhy)
            *pstrWhy = strWhy;
        return {};
    }
    if (pstrWhy)
        pstrWhy->clear();
    return {};
}

bool IsOwnSocket(const std::string& strPath)
{
    // lstat: a link is never followed, whatever it points at.
    struct stat st { };
    return ::lstat(strPath.c_str(), &st) == 0 && S_ISSOCK(st.st_mode) && st.st_uid == ::geteuid();
}

std::string SocketPath(const std::string& strDir, const std::string& strName)
{
    return strDir + "/" + strName + ".sock";
}

bool WriteInfo(const std::string& strDir, const EntryInfo& info)
{
    const std::string strPath = strDir + "/" + info.name + kInfoSuffix;
    const std::string strTemp = strPath + ".tmp";
    const std::string strText = "afx-window 1\npid " + std::to_string(info.pid) + "\nstamp "
        + std::to_string(info.stamp) + "\ntitle " + info.title;
    if (strText.size() > kMaxInfoSize)
        return false;
    ::unlink(strTemp.c_str());
    const int fd = ::open(strTemp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0)
        return false;
    const bool bWritten = WriteAll(fd, strText);
    if (::close(fd) != 0 || !bWritten || ::rename(strTemp.c_str(), strPath.c_str()) != 0) {
        ::unlink(strTemp.c_str());
        return false;
    }
    return true;
}

std::vector<EntryInfo> ReadEntries(const std::string& strDir, bool* pbWhole)
{
    std::vector<EntryInfo> entries;
    bool bWhole = true;
    DIR* pDir = ::opendir(strDir.c_str());
    const bool bOpened = pDir != nullptr;
    while (const dirent* pEnt = pDir ? ::readdir(pDir) : nullptr) {
        const std::string strFile = pEnt->d_name;
        if (!EndsWith(strFile, kInfoSuffix))
            continue;
        EntryInfo info;
        info.name = strFile.substr(0, strFile.size() - std::strlen(kInfoSuffix));
        std::string strText;
        errno = 0;
        const bool bRead = IsEntryName(info.name) && ReadSmallFile(strDir + "/" + strFile, strText);
        if (!bRead && afx_sys::IsOutOfResources(errno))
            bWhole = false;
        // Only entries of our own: an info file of ours beside a socket of ours.
        if (bRead && ParseInfo(strText, info) && IsOwnSocket(SocketPath(strDir, info.name)))
            entries.push_back(std::move(info));
        if (entries.size() >= kMaxEntries)
            break;
    }
    if (bOpened)
        ::closedir(pDir);
    if (pbWhole)
        *pbWhole = bWhole && bOpened;
    std::sort(entries.begin(), entries.end(), ComesBefore);
    return entries;
}

void RemoveEntry(const std::string& strDir, const std::string& strName)
{
    if (strDir.empty() || !IsEntryName(strName))
        return;
    // The info first: a reader who still finds the socket without it does not list the entry.
    ::unlink((strDir + "/" + strName + kInfoSuffix).c_str());
    ::unlink(SocketPath(strDir, strName).c_str());
}

bool EntryIsThere(const std::string& strDir, const std::string& strName)
{
    struct stat st { };
    return IsOwnSocket(SocketPath(strDir, strName))
        && ::lstat((strDir + "/" + strName + kInfoSuffix).c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

} // namespace afx_windows
