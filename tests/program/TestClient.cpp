#include "TestClient.h"

#include <QElapsedTimer>
#include <QTest>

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

bool TestClient::Connect()
{
    // One try: on loopback the connection completes in the listener's backlog, whether or not it is
    // accepted yet.
    return m_client.Connect(wire::kDevicePort, wire::milliseconds(0));
}

void TestClient::Send(const std::string& bytes)
{
    m_client.Send(bytes);
}

void TestClient::Poll()
{
    const wire::Received got = m_client.ReadAvailable();
    m_received += got.bytes;
    if (got.eof)
        m_bEof = true;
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
