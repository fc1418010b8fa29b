// The built program as a child process: started on the offscreen platform with a window list of
// its own, its stderr kept in a file (message boxes are echoed there as "<appname>: <text>"),
// stopped by its own process id.
#pragma once

#include <chrono>
#include <cstddef>
#include <map>
#include <optional>
#include <string>
#include <string_view>

#include <sys/types.h>

namespace wire {

using std::chrono::milliseconds;

class KestroProcess {
public:
    // A fresh private XDG_RUNTIME_DIR under the one the test runner gave us (or /tmp).
    KestroProcess();
    // Shares another copy's XDG_RUNTIME_DIR, so that the two see each other's windows.
    explicit KestroProcess(const KestroProcess& sibling, int);
    ~KestroProcess();
    KestroProcess(const KestroProcess&) = delete;
    KestroProcess& operator=(const KestroProcess&) = delete;

    // KESTRO_BIN, else the kestro next to the test's build directory.
    static std::string BinaryPath();
    // What the program calls itself in its message boxes: the executable's name, no extension.
    static std::string AppName();

    // The main thread's stack for the next Start(), as `ulimit -s` would set it; 0 keeps ours.
    void SetStackLimit(std::size_t nBytes) { m_nStackLimit = nBytes; }
    // Where the window list goes, set before Start: the program's XDG_RUNTIME_DIR (unset when
    // empty) and, when strPrivateTmp is given, that folder mounted over /tmp for this copy alone, in
    // a mount namespace of its own (see CanMountPrivateTmp). Copies given the same folder share it.
    void SetWindowListPlace(std::string strRuntimeDir, std::string strPrivateTmp = {});
    // Root, mount namespaces, and a program that does not live under /tmp.
    static bool CanMountPrivateTmp();

    // For a copy that the test brings to its open-file limit: under the sanitizers, leaves out the
    // dynamic-type check, which cannot work without a descriptor to spare
    // (tests/sanitizers/ubsan-descriptor-limit.supp).
    void SetAtDescriptorLimit() { m_bAtDescriptorLimit = true; }
    // An environment variable of the next Start() set to value, or removed when value is empty
    // (QT_QPA_PLATFORM=offscreen and XDG_RUNTIME_DIR are set otherwise).
    void SetEnv(const std::string& strName, std::optional<std::string> value);

    bool Start();
    // The program's XDG_RUNTIME_DIR, where its window list lives; empty when unset.
    const std::string& RuntimeDir() const { return m_runtimeDir; }
    pid_t Pid() const { return m_pid; }
    std::chrono::steady_clock::time_point StartedAt() const { return m_startedAt; }

    // True when this very process holds a socket listening on the device port.
    bool IsListening() const;
    bool WaitListening(milliseconds deadline);

    std::string Stderr() const;
    int CountInStderr(std::string_view text) const;
    bool WaitStderr(std::string_view text, milliseconds deadline, int count = 1) const;
    // A message box's text as the framework echoes it: "<appname>: <text>".
    bool WaitMessage(std::string_view text, milliseconds deadline, int count = 1) const;

    // Reaps the child if it has ended within `wait`. After true, ExitStatus() holds waitpid's status.
    bool HasExited(milliseconds wait = milliseconds(0));
    int ExitStatus() const { return m_status; }
    // SIGTERM, then SIGKILL after `grace`; reaps the child. Harmless when it has ended already.
    void Stop(milliseconds grace = milliseconds(2000));

private:
    std::string m_workDir; // ours to remove: holds the stderr file and, unless shared, the runtime dir
    std::string m_runtimeDir;
    std::string m_privateTmp;
    std::string m_stderrPath;
    std::size_t m_nStackLimit = 0;
    bool m_bAtDescriptorLimit = false;
    std::map<std::string, std::optional<std::string>> m_env;
    pid_t m_pid = -1;
    bool m_reaped = false;
    int m_status = 0;
    std::chrono::steady_clock::time_point m_startedAt {};
};

} // namespace wire
