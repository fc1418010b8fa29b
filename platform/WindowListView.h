// The window list's directory as last read, kept current without reading it at every walk.
// Internal to the platform.
#pragma once

#include <string>
#include <vector>

#include "WindowListStore.h"

namespace afx_windows {

struct Listing {
    std::string strDir; // empty when the list cannot be used
    std::vector<EntryInfo> entries; // in list order
};

// The directory and its entries as they are now. An inotify watch tells when anything in the
// directory, or the directory itself, has changed; only then is it checked and read again (and at
// every call where no watch can be had). When the directory cannot be used, says so (SayUnusable).
const Listing& CurrentListing();

// The watch's descriptor, readable when the directory or anything in it has changed; -1 when no
// watch can be had.
int ChangeDescriptor();
// Takes every event the watch has waiting (the one reader of them): after any, the directory is
// checked and read again at the listing's next use.
void TakeChanges();

// Says on stderr that the window list cannot be used and why: once while the shortfall lasts, and
// again for a new one once SayUsableAgain has said that the last one is over.
void SayUnusable(const std::string& strWhy);
bool IsShortfallSaid();
// Says that the list can be used again, once, where a shortfall was said.
void SayUsableAgain();

} // namespace afx_windows
