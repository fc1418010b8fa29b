#include "TestClient.h"

#include <QElapsedTimer>
#include <QTest>
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {
constexpr unsigned short kPort = 24066;
}

bool WaitUntil(const std::function<bool()>& pred, int timeoutMs)
{
    QElapsedTimer clock;
    clock.start();
    while (!pred()) {
        if (clock.elapsed() >= timeoutMs)
            return pred();
        QTest::qWait(5);
    }
    return true;
}

void Pump(int ms)
{
    QTest::qWait(ms);
}

// ---- TestClient

TestClient::~TestClient()
{
    Close();
}

bool TestClient::Connect()
{
    m_fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (m_fd < 0)
        return false;
    sockaddr_in addr {};
    addr.sin_family = AF_INET;
    addr.sin_port = htons(kPort);
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // Loopback: the connection completes in the listener's backlog, whether or not it is accepted yet.
    if (::connect(m_fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) {
        Close();
        return false;
    }
    return true;
}

void TestClient::Send(const std::string& bytes)
{
    size_t nSent = 0;
    while (nSent < bytes.size()) {
        const ssize_t n = ::send(m_fd, bytes.data() + nSent, bytes.size() - nSent, MSG_NOSIGNAL);
        if (n <= 0)
            return;
        nSent += size_t(n);
    }
}

void TestClient::Poll()
{
    if (m_fd < 0)
        return;
    char buffer[4096];
    for (;;) {
        const ssize_t n = ::recv(m_fd, buffer, sizeof buffer, MSG_DONTWAIT);
        if (n > 0) {
            m_received.append(buffer, size_t(n));
            continue;
        }
        if (n == 0)
            m_bEof = true;
        return;
    }
}

bool TestClient::WaitFor(const std::function<bool(const std::string&)>& pred, int timeoutMs)
{
    return WaitUntil(
        [&] {
            Poll();
            return pred(m_received);
        },
        timeoutMs);
}

bool TestClient::WaitForBytes(size_t n, int timeoutMs)
{
    return WaitFor([n](const std::string& s) { return s.size() >= n; }, timeoutMs);
}

std::string TestClient::Take()
{
    Poll();
    std::string s;
    s.swap(m_received);
    return s;
}

void TestClient::Close()
{
    if (m_fd >= 0)
        ::close(m_fd);
    m_fd = -1;
}
