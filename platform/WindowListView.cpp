#include "WindowListView.h"

#include <cerrno>
#include <sys/inotify.h>
#include <unistd.h>

#include "Console.h"

namespace afx_windows {

namespace {

constexpr std::uint32_t kWatchMask = IN_CREATE | IN_DELETE | IN_MOVED_FROM | IN_MOVED_TO | IN_CLOSE_WRITE
    | IN_MODIFY | IN_ATTRIB | IN_DELETE_SELF | IN_MOVE_SELF | IN_DONT_FOLLOW | IN_ONLYDIR;

struct View {
    Listing listing;
    std::string strWanted; // the directory the listing was made for
    int fdNotify = -2; // -2 not yet tried, -1 not to be had
    int nWatch = -1;
    bool bCurrent = false;
    bool bShortfallSaid = false; // said, and its end not yet: one line when it begins, one when it ends
};

View& TheView()
{
    // Never destroyed: windows are looked up from destructors of globals too.
    static View& v = *new View;
    return v;
}

} // namespace

int ChangeDescriptor()
{
    View& v = TheView();
    if (v.fdNotify == -2)
        v.fdNotify = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    return v.fdNotify;
}

void TakeChanges()
{
    const int fd = ChangeDescriptor();
    alignas(inotify_event) char buf[4096];
    while (fd >= 0) {
        const long n = ::read(fd, buf, sizeof buf);
        if (n > 0)
            TheView().bCurrent = false; // an overflow of the queue is a change too
        else if (n == 0 || errno != EINTR)
            return;
    }
}

void SayUnusable(const std::string& strWhy)
{
    View& v = TheView();
    if (v.bShortfallSaid)
        return;
    v.bShortfallSaid = true;
    afx_ui::ConsoleLine(afx_ui::ApplicationName(),
        "the window list cannot be used (" + strWhy + "); copies of this program cannot find one another");
}

bool IsShortfallSaid()
{
    return TheView().bShortfallSaid;
}

void SayUsableAgain()
{
    View& v = TheView();
    if (!v.bShortfallSaid)
        return;
    v.bShortfallSaid = false;
    afx_ui::ConsoleLine(afx_ui::ApplicationName(),
        "the window list can be used again; copies of this program can find one another again");
}

const Listing& CurrentListing()
{
    View& v = TheView();
    const std::string strWanted = WantedDirectory();
    if (strWanted != v.strWanted) {
        v.strWanted = strWanted;
        v.bCurrent = false;
    }
    TakeChanges();
    if (v.bCurrent)
        return v.listing;

    std::string strWhy;
    v.listing.strDir = ListDirectory(&strWhy);
    v.listing.entries.clear();
    if (v.listing.strDir.empty()) {
        if (!strWhy.empty()) // empty: a passing miss, which the next use heals
            SayUnusable(strWhy);
        return v.listing;
    }
    // The watch first, so that a change made while we read is not missed. A watch already on
    // this directory is kept; one on another directory is dropped.
    const int nWatch
        = v.fdNotify >= 0 ? ::inotify_add_watch(v.fdNotify, v.listing.strDir.c_str(), kWatchMask) : -1;
    if (v.nWatch >= 0 && v.nWatch != nWatch)
        ::inotify_rm_watch(v.fdNotify, v.nWatch);
    v.nWatch = nWatch;
    // A read cut short (no descriptor to spare) is read again at the next walk.
    bool bWhole = false;
    v.listing.entries = ReadEntries(v.listing.strDir, &bWhole);
    v.bCurrent = nWatch >= 0 && bWhole;
    return v.listing;
}

} // namespace afx_windows
