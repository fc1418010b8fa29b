#include "SoakClient.h"

#include <random>
#include <thread>
#include <vector>

#include "support/CommandModel.h"
#include "support/Frame.h"
#include "support/WireClient.h"

namespace {

using namespace std::chrono_literals;

constexpr std::size_t kReadSize = 256;

// Samples of every row of the command table, tails included.
const char* const kTable[] = { "WAY", "WAY7B\r", "WAYS", "RW", "RW12\r", "CA_", "C1_", "CF_", "CP_1", "CS_",
    "SX_", "SX_1", "SE_", "SE_1", "SA_", "SA_123xy\r", "SA_31ab\r", "SA_11ab\r", "SA_14ab\r", "SA_123",
    "SA_1234", "SQ_", "S1_", "way", "WA", "C", "SA", "C_A" };

class Stream {
public:
    explicit Stream(wire::WireClient& client, SoakCounts& counts)
        : m_client(client)
        , m_counts(counts)
    {
    }

    // Takes the answer to one read, after any keep-alives and sensor-state reports before it.
    std::string TakeAnswer(std::string_view read)
    {
        for (int extras = 0; extras < 10000; ++extras) {
            const std::string expected = wire::ExpectedAnswer(read, m_levels).Bytes();
            if (!Fill(expected.size()))
                return "no answer to \"" + wire::Visible(read) + "\": got \"" + wire::Visible(m_buf) + "\"";
            if (m_buf.starts_with(expected)) {
                m_buf.erase(0, expected.size());
                ++m_counts.answers;
                return "";
            }
            if (!TakeExtra())
                return "to \"" + wire::Visible(read) + "\" expected \"" + wire::Visible(expected)
                    + "\", got \"" + wire::Visible(m_buf) + "\"";
        }
        return "endless reports";
    }

    // Whatever came after the last answer must be keep-alives and reports.
    std::string TakeRest()
    {
        m_buf += m_client.ReadUntilQuiet(300ms, 5s).bytes;
        while (!m_buf.empty())
            if (!TakeExtra())
                return "unexpected bytes \"" + wire::Visible(m_buf) + "\"";
        return "";
    }

private:
    bool Fill(std::size_t n)
    {
        if (m_buf.size() < n) {
            wire::Received r = m_client.ReadExactly(n - m_buf.size(), 10s);
            m_buf += r.bytes;
        }
        return m_buf.size() >= n;
    }

    // A keep-alive, or the report "SA_1a2b3c" of a click with its checksum; the report tells the
    // levels that the next sensor query answers with.
    bool TakeExtra()
    {
        if (!Fill(wire::kKeepAlive.size()))
            return false;
        if (m_buf.starts_with(wire::kKeepAlive)) {
            m_buf.erase(0, wire::kKeepAlive.size());
            ++m_counts.keepAlives;
            return true;
        }
        if (!Fill(11) || !m_buf.starts_with("SA_1") || m_buf[5] != '2' || m_buf[7] != '3')
            return false;
        wire::SensorLevels levels { m_buf[4] - '0', m_buf[6] - '0', m_buf[8] - '0' };
        if (levels.shake < 0 || levels.shake > 1 || levels.stroke < 0 || levels.stroke > 3 || levels.press < 0
            || levels.press > 3)
            return false;
        const std::string frame = wire::Frame(m_buf.substr(0, 9));
        if (!Fill(frame.size()) || !m_buf.starts_with(frame))
            return false;
        m_buf.erase(0, frame.size());
        m_levels = levels;
        ++m_counts.reports;
        return true;
    }

    wire::WireClient& m_client;
    SoakCounts& m_counts;
    std::string m_buf;
    wire::SensorLevels m_levels {};
};

} // namespace

std::string SoakClient::Run(
    const std::atomic<bool>& stop, std::chrono::milliseconds period, std::uint32_t seed)
{
    wire::WireClient client;
    if (!client.Connect(wire::kDevicePort, 10s))
        return "cannot connect";
    Stream stream(client, counts);
    std::mt19937 engine(seed);
    auto below = [&engine](std::uint32_t n) { return std::uint32_t(engine() % n); };

    auto next = std::chrono::steady_clock::now();
    while (!stop) {
        std::string sent;
        if (below(4) == 0) {
            for (std::uint32_t n = 1 + below(300); n > 0; --n)
                sent += char(below(256));
        } else {
            sent = kTable[below(std::size(kTable))];
        }
        if (!client.Send(sent))
            return "the connection failed";
        ++counts.commands;
        bool bLastSilent = false;
        for (std::size_t at = 0; at < sent.size(); at += kReadSize) {
            const std::string_view read = std::string_view(sent).substr(at, kReadSize);
            bLastSilent = wire::ExpectedAnswer(read).Silent();
            if (bLastSilent)
                continue;
            if (std::string wrong = stream.TakeAnswer(read); !wrong.empty())
                return wrong;
        }
        // One read is one command: the next goes only once the program has taken this one.
        if (bLastSilent && !client.WaitPeerDrained(10s))
            return "the program did not read \"" + wire::Visible(sent) + "\"";
        next += period;
        std::this_thread::sleep_until(next);
    }
    return stream.TakeRest();
}
