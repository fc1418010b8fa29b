// Where the window list lives decides whether a second copy finds the first. Where it can be used,
// a second copy is refused by the single-instance rule; where it cannot (a folder that others could
// plant entries in, a link, a path too long for a socket address, a place that cannot be written),
// the program says so once on stderr and serves all the same. A list taken away while the program
// runs (removed, replaced, emptied) has the program's entries back within moments; where a
// descriptor or space is lacking for them, within a second of its coming free, idle meanwhile.
#include "e2e/DeviceTest.h"
#include "e2e/KeepAlivePeriod.h"
#include "support/ProcFigures.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <stdio.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

using wire::KestroProcess;

namespace {

const char* const kOneInstance = "Only one instance of VUR simulator is allowed at one time";
const char* const kNoServer = "VUR simulator could not establish a server";
const char* const kUnusable = "the window list cannot be used";
const char* const kUsableAgain = "copies of this program can find one another again";

// A scratch folder of the test's own, removed at the end.
struct Scratch {
    std::string strDir;
    Scratch()
    {
        std::string pattern = "/tmp/kestro-wlplace.XXXXXX";
        if (::mkdtemp(pattern.data()))
            strDir = pattern;
    }
    ~Scratch()
    {
        if (!strDir.empty())
            std::system(("rm -rf '" + strDir + "'").c_str());
    }
};

// Where the copies' list goes: XDG_RUNTIME_DIR (empty: unset) and a private /tmp (empty: none).
struct Place {
    std::string strRuntime;
    std::string strTmp;
};

struct PlaceCase {
    const char* name;
    bool bNeedsPrivateTmp; // and root
    std::function<Place(const std::string& strScratch)> make;
    const char* pszWhy; // in the notice; nullptr when the list works
};

std::string MakeDir(const std::string& strPath, mode_t nMode)
{
    ::mkdir(strPath.c_str(), 0700);
    ::chmod(strPath.c_str(), nMode);
    return strPath;
}

std::string FallbackName()
{
    return "afx-windows-" + std::to_string(::geteuid());
}

const PlaceCase kPlaces[] = {
    { "PrivateRuntimeDir", false,
        [](const std::string& s) {
            return Place { MakeDir(s + "/run", 0700), {} };
        },
        nullptr },
    { "FallbackInTmp", true,
        [](const std::string& s) {
            return Place { {}, MakeDir(s + "/tmp", 01777) };
        },
        nullptr },
    { "ListOpenToAll", false,
        [](const std::string& s) {
            MakeDir(s + "/run", 0700);
            MakeDir(s + "/run/afx-windows", 0777);
            return Place { s + "/run", {} };
        },
        "is open to other users (mode 0777)" },
    { "FallbackTakenByAnotherUser", true,
        [](const std::string& s) {
            const std::string strTmp = MakeDir(s + "/tmp", 01777);
            const std::string strList = MakeDir(strTmp + "/" + FallbackName(), 0700);
            (void)::chown(strList.c_str(), 65534, 65534);
            return Place { {}, strTmp };
        },
        "belongs to user 65534" },
    { "FallbackIsALink", true,
        [](const std::string& s) {
            const std::string strTmp = MakeDir(s + "/tmp", 01777);
            (void)::symlink(MakeDir(s + "/elsewhere", 0700).c_str(), (strTmp + "/" + FallbackName()).c_str());
            return Place { {}, strTmp };
        },
        "is a symbolic link" },
    { "SocketPathTooLong", false,
        [](const std::string& s) {
            return Place { MakeDir(s + "/" + std::string(90, 'x'), 0700), {} };
        },
        "108 bytes" },
    { "NotWritable", false,
        [](const std::string&) {
            return Place { "/proc", {} };
        },
        "cannot make /proc/" },
};

class WindowListPlace : public ::testing::TestWithParam<PlaceCase> { };

TEST_P(WindowListPlace, SecondCopyRefusedWhereTheListWorksOtherwiseSaidOnce)
{
    const PlaceCase& c = GetParam();
    if (c.bNeedsPrivateTmp && !KestroProcess::CanMountPrivateTmp())
        GTEST_SKIP() << "a private /tmp cannot be mounted here";
    Scratch scratch;
    ASSERT_FALSE(scratch.strDir.empty());
    const Place place = c.make(scratch.strDir);

    KestroProcess first;
    first.SetWindowListPlace(place.strRuntime, place.strTmp);
    ASSERT_TRUE(DeviceTest::StartAndListen(first));
    wire::WireClient client;
    ASSERT_TRUE(client.Connect());
    ASSERT_TRUE(client.Send("WAY"));
    const std::string strIdentity = "WAY" + wire::Frame("ID_KTQ3 01.00");
    ASSERT_EQ(client.ReadExactly(strIdentity.size(), 3s).bytes, strIdentity);
    // A keep-alive walks the list once more.
    EXPECT_EQ(client.ReadExactly(wire::kKeepAlive.size(), 4s).bytes, wire::kKeepAlive);

    KestroProcess second;
    second.SetWindowListPlace(place.strRuntime, place.strTmp);
    ASSERT_TRUE(second.Start());
    if (!c.pszWhy) {
        EXPECT_TRUE(second.WaitMessage(kOneInstance, 10s)) << second.Stderr();
        EXPECT_EQ(first.CountInStderr(kUnusable) + second.CountInStderr(kUnusable), 0)
            << first.Stderr() << second.Stderr();
    } else {
        // The second copy does not find the first; the port refuses it instead.
        EXPECT_TRUE(second.WaitMessage(kNoServer, 10s)) << second.Stderr();
        EXPECT_EQ(second.CountInStderr(kOneInstance), 0);
        EXPECT_EQ(first.CountInStderr(kUnusable), 1) << first.Stderr();
        EXPECT_EQ(first.CountInStderr(c.pszWhy), 1) << first.Stderr();
        EXPECT_EQ(second.CountInStderr(kUnusable), 1) << second.Stderr();
    }
    second.Stop();

    // The first copy serves on, whatever its list.
    ASSERT_TRUE(client.Send("SX_"));
    EXPECT_EQ(wire::Visible(client.ReadExactly(8, 3s).bytes), "SX_OKFA\\r");
    EXPECT_FALSE(first.HasExited());
    if (c.bNeedsPrivateTmp && !c.pszWhy) {
        struct stat st { };
        ASSERT_EQ(::lstat((place.strTmp + "/" + FallbackName()).c_str(), &st), 0);
        EXPECT_TRUE(S_ISDIR(st.st_mode));
        EXPECT_EQ(st.st_mode & 0777, 0700u);
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, WindowListPlace, ::testing::ValuesIn(kPlaces),
    [](const auto& info) { return std::string(info.param.name); });

// The names of the program's entries in the list (both files there), as "<pid>-<serial>".
std::set<std::string> EntriesOf(const std::string& strList, pid_t pid)
{
    std::set<std::string> names;
    std::error_code ec;
    for (const auto& f : std::filesystem::directory_iterator(strList, ec)) {
        const std::string strFile = f.path().filename().string();
        const std::string strName = strFile.substr(0, strFile.rfind('.'));
        struct stat st { };
        if (strName.starts_with(std::to_string(pid) + "-") && strFile == strName + ".info"
            && ::lstat((strList + "/" + strName + ".sock").c_str(), &st) == 0 && S_ISSOCK(st.st_mode))
            names.insert(strName);
    }
    return names;
}

void RemoveAll(const std::string& strPath)
{
    std::error_code ec;
    std::filesystem::remove_all(strPath, ec); // the program may put its entries back meanwhile
}

struct DamageCase {
    const char* name;
    std::function<void(const std::string& strList)> damage;
};

const DamageCase kDamages[] = {
    { "RemoveTheDirectory", [](const std::string& strList) { RemoveAll(strList); } },
    { "ReplaceByAnEmptyOne",
        [](const std::string& strList) {
            // Swapped in one step, so the program cannot make the new one itself first.
            const std::string strNew = strList + ".new";
            ::mkdir(strNew.c_str(), 0700);
            ASSERT_EQ(::renameat2(AT_FDCWD, strNew.c_str(), AT_FDCWD, strList.c_str(), RENAME_EXCHANGE), 0);
            RemoveAll(strNew);
        } },
    { "DeleteItsEntries",
        [](const std::string& strList) {
            std::vector<std::string> files;
            std::error_code ec;
            for (const auto& f : std::filesystem::directory_iterator(strList, ec))
                files.push_back(f.path().string());
            for (const std::string& f : files)
                ::unlink(f.c_str());
        } },
};

class WindowListDamage : public ::testing::TestWithParam<DamageCase> { };

TEST_P(WindowListDamage, EntriesComeBackAndASecondCopyIsRefused)
{
    KestroProcess first;
    ASSERT_TRUE(DeviceTest::StartAndListen(first));
    const std::string strList = first.RuntimeDir() + "/afx-windows";
    wire::WireClient client;
    // Twice: without a client, then with one (whose keep-alives walk the list as well).
    for (const bool bClient : { false, true }) {
        SCOPED_TRACE(bClient ? "with a client" : "without a client");
        if (bClient) {
            ASSERT_TRUE(client.Connect());
            ASSERT_TRUE(client.Send("WAY"));
            const std::string strIdentity = "WAY" + wire::Frame("ID_KTQ3 01.00");
            ASSERT_EQ(client.ReadExactly(strIdentity.size(), 3s).bytes, strIdentity);
        }
        std::set<std::string> before;
        for (auto until = wire::Clock::now() + 10s; before.empty() && wire::Clock::now() < until;)
            if (before = EntriesOf(strList, first.Pid()); before.empty())
                std::this_thread::sleep_for(20ms);
        ASSERT_FALSE(before.empty()) << "the dialog's entry in " << strList;

        const auto damaged = wire::Clock::now();
        GetParam().damage(strList);
        while (EntriesOf(strList, first.Pid()) != before && wire::Clock::now() < damaged + 3s)
            std::this_thread::sleep_for(2ms);
        const auto back = wire::Clock::now();
        EXPECT_EQ(EntriesOf(strList, first.Pid()), before);

        KestroProcess second(first, 0);
        ASSERT_TRUE(second.Start());
        EXPECT_TRUE(
            second.WaitStderr("kestro: Only one instance of VUR simulator is allowed at one time", 10s))
            << second.Stderr();
        const auto refused = wire::Clock::now();
        EXPECT_EQ(second.CountInStderr(kNoServer), 0) << second.Stderr();
        EXPECT_FALSE(second.IsListening());
        second.Stop();
        std::printf("window list, %s, %s: entry back %lld ms after the damage, second copy refused after "
                    "%lld ms\n",
            GetParam().name, bClient ? "with a client" : "without a client",
            (long long)std::chrono::duration_cast<std::chrono::milliseconds>(back - damaged).count(),
            (long long)std::chrono::duration_cast<std::chrono::milliseconds>(refused - damaged).count());
    }
    ASSERT_TRUE(client.Send("SX_"));
    EXPECT_EQ(wire::Visible(client.ReadExactly(8, 3s).bytes), "SX_OKFA\\r");
    EXPECT_FALSE(first.HasExited());
    EXPECT_EQ(first.CountInStderr(kUnusable), 0) << first.Stderr();
}

INSTANTIATE_TEST_SUITE_P(Cases, WindowListDamage, ::testing::ValuesIn(kDamages),
    [](const auto& info) { return std::string(info.param.name); });

// A small tmpfs of the test's own, taken away at the end. Mounted only where the test runs as root
// in a mount namespace of its own (tests/run-isolated), so that nothing is left behind.
struct SmallTmpfs {
    std::string strDir;
    bool bMounted = false;

    static bool CanMount() { return ::geteuid() == 0 && std::getenv("KESTRO_OWN_MOUNTS"); }
    explicit SmallTmpfs(std::string strAt)
        : strDir(std::move(strAt))
    {
        ::mkdir(strDir.c_str(), 0700);
        bMounted = ::mount("tmpfs", strDir.c_str(), "tmpfs", 0, "size=256k,mode=0700") == 0;
    }
    ~SmallTmpfs()
    {
        if (bMounted)
            ::umount2(strDir.c_str(), MNT_DETACH);
    }
};

// Writes strPath until the file system is full; true when it is.
bool FillUp(const std::string& strPath)
{
    const int fd = ::open(strPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    const std::string chunk(4096, 'x');
    bool bFull = false;
    while (fd >= 0 && !bFull)
        bFull = ::write(fd, chunk.data(), chunk.size()) < 0 && errno == ENOSPC;
    if (fd >= 0)
        ::close(fd);
    return bFull;
}

struct ShortfallCase {
    const char* name;
    bool bNeedsMount; // a tmpfs of the test's own
    bool bLastDescriptor; // the program at its open-file limit, a client served with the last one
    // Brings the listed program short and takes its entry away; returns what ends the shortfall.
    std::function<std::function<void()>(
        KestroProcess& app, wire::WireClient& client, const std::string& strList)>
        shorten;
    const char* pszWhy; // in the notice
};

const ShortfallCase kShortfalls[] = {
    { "NoDescriptor", false, true,
        [](KestroProcess& app, wire::WireClient& client, const std::string& strList) {
            rlimit usual {};
            EXPECT_EQ(::prlimit(app.Pid(), RLIMIT_NOFILE, nullptr, &usual), 0);
            // As `prlimit --pid <pid> --nofile=<n>` would, with one descriptor free: the accept's.
            const rlimit tight { rlim_t(LowestFreeDescriptor(app.Pid()) + 1), usual.rlim_max };
            EXPECT_EQ(::prlimit(app.Pid(), RLIMIT_NOFILE, &tight, nullptr), 0);
            EXPECT_TRUE(client.Connect());
            EXPECT_TRUE(client.Send("WAY"));
            EXPECT_EQ(wire::Visible(client.ReadExactly(19, 3s).bytes), "WAYID_KTQ3 01.00B3\\r");
            RemoveAll(strList);
            return std::function<void()>(
                [&app, usual] { EXPECT_EQ(::prlimit(app.Pid(), RLIMIT_NOFILE, &usual, nullptr), 0); });
        },
        "cannot write the window's entry in" },
    { "NoSpace", true, false,
        [](KestroProcess&, wire::WireClient&, const std::string& strList) {
            // The info file moved within the full file system, so that its space stays taken.
            const std::string strRuntime = std::filesystem::path(strList).parent_path().string();
            EXPECT_TRUE(FillUp(strRuntime + "/filler"));
            std::error_code ec;
            for (const auto& f : std::filesystem::directory_iterator(strList, ec))
                if (f.path().extension() == ".info")
                    std::filesystem::rename(f.path(), strRuntime + "/moved.info", ec);
            EXPECT_FALSE(ec) << ec.message();
            return std::function<void()>([strRuntime] { ::unlink((strRuntime + "/filler").c_str()); });
        },
        "cannot write the window's entry in" },
};

class ListShortfall : public ::testing::TestWithParam<ShortfallCase> { };

TEST_P(ListShortfall, WaitedOutIdleThenHealedAndSaidOncePerEpisode)
{
    const ShortfallCase& c = GetParam();
    if (c.bNeedsMount && !SmallTmpfs::CanMount())
        GTEST_SKIP() << "no mount namespace of the test's own as root";
    Scratch scratch;
    ASSERT_FALSE(scratch.strDir.empty());
    std::unique_ptr<SmallTmpfs> pTmpfs;
    KestroProcess app;
    if (c.bNeedsMount) {
        pTmpfs = std::make_unique<SmallTmpfs>(scratch.strDir + "/run");
        ASSERT_TRUE(pTmpfs->bMounted);
        app.SetWindowListPlace(pTmpfs->strDir);
    }
    if (c.bLastDescriptor)
        app.SetAtDescriptorLimit();
    ASSERT_TRUE(DeviceTest::StartAndListen(app));
    ASSERT_TRUE(DeviceTest::WaitListedAndSteady(app));
    const std::string strList = app.RuntimeDir() + "/afx-windows";
    const std::set<std::string> before = EntriesOf(strList, app.Pid());
    ASSERT_EQ(before.size(), 1u) << strList;

    wire::WireClient client;
    const std::function<void()> heal = c.shorten(app, client, strList);
    ASSERT_FALSE(::testing::Test::HasFailure());

    // Five seconds short: no re-listing at every change the program's own attempts make.
    const long long cpuBefore = CpuNanoseconds(app.Pid());
    const auto start = wire::Clock::now();
    if (c.bLastDescriptor) {
        const wire::Received first = client.ReadExactly(5, 4s);
        const wire::Received second = client.ReadExactly(5, 4s);
        EXPECT_EQ(wire::Visible(first.bytes + second.bytes), "DA76\\rDA76\\r");
        EXPECT_TRUE(wire::WithinKeepAlivePeriod(wire::MsBetween(first.first, second.first)));
    }
    std::this_thread::sleep_until(start + 5s);
    const long long cpuMs = (CpuNanoseconds(app.Pid()) - cpuBefore) / 1000000;
    const long long shortMs = wire::MsBetween(start, wire::Clock::now());
    EXPECT_LE(cpuMs, 500) << "ms of CPU time in " << shortMs << " ms";
    EXPECT_EQ(app.CountInStderr(kUnusable), 1) << app.Stderr();
    EXPECT_EQ(app.CountInStderr(c.pszWhy), 1) << app.Stderr();
    EXPECT_EQ(app.CountInStderr(kUsableAgain), 0) << app.Stderr();

    heal();
    const auto healed = wire::Clock::now();
    while (EntriesOf(strList, app.Pid()) != before && wire::Clock::now() < healed + 3s)
        std::this_thread::sleep_for(5ms);
    const long long backMs = wire::MsBetween(healed, wire::Clock::now());
    EXPECT_EQ(EntriesOf(strList, app.Pid()), before);
    EXPECT_TRUE(app.WaitStderr(
        "kestro: the window list can be used again; copies of this program can find one another again", 3s))
        << app.Stderr();
    {
        KestroProcess second(app, 0);
        ASSERT_TRUE(second.Start());
        EXPECT_TRUE(second.WaitMessage(kOneInstance, 10s)) << second.Stderr();
    }

    // A new shortfall after that one ended is said anew: the list swapped for a link.
    const std::string strElsewhere = MakeDir(scratch.strDir + "/elsewhere", 0700);
    // Swapped in one step, so that the program cannot make the directory again in between.
    const std::string strLink = strList + ".link";
    ASSERT_EQ(::symlink(strElsewhere.c_str(), strLink.c_str()), 0);
    ASSERT_EQ(::renameat2(AT_FDCWD, strLink.c_str(), AT_FDCWD, strList.c_str(), RENAME_EXCHANGE), 0);
    EXPECT_TRUE(app.WaitStderr("is a symbolic link", 3s)) << app.Stderr();
    EXPECT_EQ(app.CountInStderr(kUnusable), 2) << app.Stderr();
    EXPECT_FALSE(app.HasExited());
    app.Stop();
    std::printf("window list short, %s: %lld ms of CPU time in %lld ms; entry back %lld ms after the "
                "shortfall ended\n",
        c.name, cpuMs, shortMs, backMs);
}

INSTANTIATE_TEST_SUITE_P(Cases, ListShortfall, ::testing::ValuesIn(kShortfalls),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
