// Where the window list lives decides whether a second copy finds the first. Where it can be used,
// a second copy is refused by the single-instance rule; where it cannot (a folder that others could
// plant entries in, a link, a path too long for a socket address, a place that cannot be written),
// the program says so once on stderr and serves all the same.
#include "e2e/DeviceTest.h"

#include <functional>
#include <string>

#include <sys/stat.h>
#include <unistd.h>

using wire::KestroProcess;

namespace {

const char* const kOneInstance = "Only one instance of VUR simulator is allowed at one time";
const char* const kNoServer = "VUR simulator could not establish a server";
const char* const kUnusable = "the window list cannot be used";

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

} // namespace
