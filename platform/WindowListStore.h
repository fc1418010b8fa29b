// The window list's directory and its info files. Internal to the platform (and its tests).
// An entry is a name "<pid>-<serial>" with two files: "<name>.sock", the window's listening
// Unix-domain socket, and "<name>.info", its title and activation stamp, written after the socket
// listens, by rename, so that a reader sees a whole file or none.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace afx_windows {

struct EntryInfo {
    std::string name;
    long pid = 0;
    std::int64_t stamp = 0; // when the window was last activated; larger is more recent
    std::string title;
};

// The order of the list: most recently activated first; equal stamps by name.
bool ComesBefore(const EntryInfo& a, const EntryInfo& b);
// A stamp for now, comparable across the processes of this machine.
std::int64_t Now();

// Where the list's directory is: $XDG_RUNTIME_DIR/afx-windows, or /tmp/afx-windows-<uid> without
// XDG_RUNTIME_DIR.
std::string WantedDirectory();
// The list's directory, made (mode 0700) if it is missing. Empty when it cannot be used safely,
// and then *pstrWhy says why; empty too, with no reason, when it kept vanishing as it was made.
std::string ListDirectory(std::string* pstrWhy = nullptr);
// Whether the directory is no longer there (removed by someone else since we made it).
bool DirectoryGone(const std::string& strDir);
// A directory that we may trust with the list: a real directory (not a link), ours, and closed
// to everybody else (no group or other permission bits).
bool IsPrivateDirectory(const std::string& strPath, std::string* pstrWhy = nullptr);
// A socket of our own user, not a link to one.
bool IsOwnSocket(const std::string& strPath);

std::string SocketPath(const std::string& strDir, const std::string& strName);
bool WriteInfo(const std::string& strDir, const EntryInfo& info);
// Every readable entry of the directory, in list order: only those whose info file and socket are
// this user's own (a link is never followed). *pbWhole, when given, is false where the process
// lacked a descriptor to read the directory or an entry: the list may then be short.
std::vector<EntryInfo> ReadEntries(const std::string& strDir, bool* pbWhole = nullptr);
void RemoveEntry(const std::string& strDir, const std::string& strName);
// Whether both files of the entry are still there (by lstat alone: no descriptor is needed).
bool EntryIsThere(const std::string& strDir, const std::string& strName);

} // namespace afx_windows
