#include "support/Process.h"

#include "support/WireClient.h"

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace wire {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

namespace {

std::string MakeTempDir(const std::string& base, const char* stem)
{
    std::string pattern = base + "/" + stem + "XXXXXX";
    std::vector<char> buf(pattern.begin(), pattern.end());
    buf.push_back('\0');
    if (!::mkdtemp(buf.data()))
        return {};
    ::chmod(buf.data(), 0700);
    return buf.data();
}

std::string RunnerRuntimeDir()
{
    const char* dir = std::getenv("XDG_RUNTIME_DIR");
    if (dir && *dir && fs::is_directory(dir))
        return dir;
    return "/tmp";
}

// Inodes of the sockets listening on the device port in the table of the namespace of `pid`.
std::set<std::string> ListeningInodes(pid_t pid)
{
    std::set<std::string> inodes;
    for (const char* name : { "tcp", "tcp6" }) {
        std::ifstream table("/proc/" + std::to_string(pid) + "/net/" + name);
        std::string line;
        std::getline(table, line);
        while (std::getline(table, line)) {
            std::istringstream f(line);
            std::string slot, local, remote, state, queues, timer, retr, uid, timeout, inode;
            if (!(f >> slot >> local >> remote >> state >> queues >> timer >> retr >> uid >> timeout
                    >> inode))
                continue;
            auto colon = local.rfind(':');
            if (colon == std::string::npos || state != "0A")
                continue;
            if (std::stoul(local.substr(colon + 1), nullptr, 16) == kDevicePort)
                inodes.insert(inode);
        }
    }
    return inodes;
}

} // namespace

KestroProcess::KestroProcess()
{
    m_workDir = MakeTempDir(RunnerRuntimeDir(), "kestro-e2e-");
    m_runtimeDir = m_workDir + "/run";
    ::mkdir(m_runtimeDir.c_str(), 0700);
    m_stderrPath = m_workDir + "/stderr.log";
}

KestroProcess::KestroProcess(const KestroProcess& sibling, int)
{
    m_workDir = MakeTempDir(RunnerRuntimeDir(), "kestro-e2e-");
    m_runtimeDir = sibling.m_runtimeDir;
    m_stderrPath = m_workDir + "/stderr.log";
}

KestroProcess::~KestroProcess()
{
    Stop(milliseconds(1000));
    std::error_code ec;
    if (!m_workDir.empty())
        fs::remove_all(m_workDir, ec);
}

std::string KestroProcess::BinaryPath()
{
    if (const char* bin = std::getenv("KESTRO_BIN"); bin && *bin)
        return bin;
    std::error_code ec;
    auto self = fs::read_symlink("/proc/self/exe", ec);
    return (self.parent_path().parent_path() / "kestro").string();
}

std::string KestroProcess::AppName()
{
    return fs::path(BinaryPath()).stem().string();
}

void KestroProcess::SetWindowListPlace(std::string strRuntimeDir, std::string strPrivateTmp)
{
    m_runtimeDir = std::move(strRuntimeDir);
    m_privateTmp = std::move(strPrivateTmp);
}

bool KestroProcess::CanMountPrivateTmp()
{
    // A program that lives under /tmp would be hidden by the mount.
    return ::geteuid() == 0 && !BinaryPath().starts_with("/tmp/")
        && std::system("unshare -m --propagation private true 2>/dev/null") == 0;
}

void KestroProcess::SetEnv(const std::string& strName, std::optional<std::string> value)
{
    m_env[strName] = std::move(value);
}

bool KestroProcess::Start()
{
    std::string bin = BinaryPath();
    // Everything the child needs is built before the fork: after it, only exec-safe calls.
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e) {
        std::string_view v(*e);
        if (v.starts_with("XDG_RUNTIME_DIR=") || v.starts_with("QT_QPA_PLATFORM="))
            continue;
        env.emplace_back(v);
        if (m_bAtDescriptorLimit && v.starts_with("UBSAN_OPTIONS="))
            env.back() += ":suppressions=" KESTRO_TESTS_DIR "/sanitizers/ubsan-descriptor-limit.supp";
    }
    if (!m_runtimeDir.empty())
        env.push_back("XDG_RUNTIME_DIR=" + m_runtimeDir);
    env.push_back("QT_QPA_PLATFORM=offscreen");
    for (const auto& [name, value] : m_env) {
        // clang 14 cannot capture a structured binding in a lambda.
        const std::string prefix = name + "=";
        std::erase_if(env, [&prefix](const std::string& v) { return v.starts_with(prefix); });
        if (value)
            env.push_back(prefix + *value);
    }
    std::vector<char*> envp;
    for (auto& s : env)
        envp.push_back(s.data());
    envp.push_back(nullptr);
    std::vector<char*> argv { bin.data(), nullptr };
    // A private /tmp: unshare and sh each hand the same process on by exec, so the pid is the program's.
    std::string unshare = "/usr/bin/unshare", opts = "-m", prop = "--propagation", priv = "private",
                sh = "sh", c = "-c", script = "mount --bind \"$1\" /tmp && exec \"$0\"";
    std::string exe = bin;
    if (!m_privateTmp.empty()) {
        argv = { unshare.data(), opts.data(), prop.data(), priv.data(), sh.data(), c.data(), script.data(),
            bin.data(), m_privateTmp.data(), nullptr };
        exe = unshare;
    }

    int err = ::open(m_stderrPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    int nul = ::open("/dev/null", O_RDWR | O_CLOEXEC);
    if (err < 0 || nul < 0)
        return false;
    rlimit stack {};
    ::getrlimit(RLIMIT_STACK, &stack);
    stack.rlim_cur = std::min(rlim_t(m_nStackLimit), stack.rlim_max);
    m_startedAt = Clock::now();
    pid_t pid = ::fork();
    if (pid == 0) {
        if (m_nStackLimit > 0 && ::setrlimit(RLIMIT_STACK, &stack) != 0)
            ::_exit(126);
        ::dup2(nul, 0);
        ::dup2(err, 1);
        ::dup2(err, 2);
        ::execve(exe.c_str(), argv.data(), envp.data());
        ::_exit(127);
    }
    ::close(err);
    ::close(nul);
    if (pid < 0)
        return false;
    m_pid = pid;
    m_reaped = false;
    return true;
}

bool KestroProcess::IsListening() const
{
    if (m_pid <= 0 || m_reaped)
        return false;
    auto inodes = ListeningInodes(m_pid);
    if (inodes.empty())
        return false;
    std::error_code ec;
    for (auto& entry : fs::directory_iterator("/proc/" + std::to_string(m_pid) + "/fd", ec)) {
        std::error_code lec;
        std::string target = fs::read_symlink(entry.path(), lec).string();
        if (target.starts_with("socket:[") && target.size() > 9
            && inodes.count(target.substr(8, target.size() - 9)))
            return true;
    }
    return false;
}

bool KestroProcess::WaitListening(milliseconds deadline)
{
    auto until = Clock::now() + deadline;
    for (;;) {
        if (IsListening())
            return true;
        if (HasExited() || Clock::now() >= until)
            return false;
        std::this_thread::sleep_for(milliseconds(2));
    }
}

std::string KestroProcess::Stderr() const
{
    std::ifstream in(m_stderrPath, std::ios::binary);
    std::ostringstream all;
    all << in.rdbuf();
    return all.str();
}

int KestroProcess::CountInStderr(std::string_view text) const
{
    std::string all = Stderr();
    int n = 0;
    for (auto at = all.find(text); at != std::string::npos; at = all.find(text, at + text.size()))
        ++n;
    return n;
}

bool KestroProcess::WaitStderr(std::string_view text, milliseconds deadline, int count) const
{
    auto until = Clock::now() + deadline;
    for (;;) {
        if (CountInStderr(text) >= count)
            return true;
        if (Clock::now() >= until)
            return false;
        std::this_thread::sleep_for(milliseconds(10));
    }
}

bool KestroProcess::WaitMessage(std::string_view text, milliseconds deadline, int count) const
{
    return WaitStderr(AppName() + ": " + std::string(text), deadline, count);
}

bool KestroProcess::HasExited(milliseconds wait)
{
    if (m_pid <= 0)
        return true;
    if (m_reaped)
        return true;
    auto until = Clock::now() + wait;
    for (;;) {
        int status = 0;
        pid_t r = ::waitpid(m_pid, &status, WNOHANG);
        if (r == m_pid || (r < 0 && errno == ECHILD)) {
            m_reaped = true;
            m_status = status;
            return true;
        }
        if (Clock::now() >= until)
            return false;
        std::this_thread::sleep_for(milliseconds(5));
    }
}

void KestroProcess::Stop(milliseconds grace)
{
    if (m_pid <= 0 || HasExited())
        return;
    ::kill(m_pid, SIGTERM);
    if (HasExited(grace))
        return;
    ::kill(m_pid, SIGKILL);
    HasExited(milliseconds(5000));
}

} // namespace wire
