#include "CommandPath.h"

#include <QAbstractButton>
#include <QApplication>
#include <QElapsedTimer>
#include <QMessageBox>
#include <QPlainTextEdit>

#include "Loopback.h"
#include "app/Kestro.h"
#include "res/resource.h"
#include "support/BoxCloser.h"
#include "support/CommandModel.h"
#include "support/Frame.h"
#include "ui/KestroDlg.h"

namespace {

constexpr std::size_t kReadSize = 256; // what the program takes in one read
constexpr qint64 kInputLimitMs = 10000; // one input handled by then, or something hangs

// The text a record shows for bytes: 8-bit characters, and every CR as the two characters \r.
QString PaneForm(std::string_view bytes)
{
    QString out;
    for (unsigned char c : bytes) {
        if (c == '\r')
            out += QStringLiteral("\\r");
        else
            out += QChar(c);
    }
    return out;
}

bool IsStamp(const QString& text, qsizetype at)
{
    // "hh:mm:ss.mmm - "
    static const char kShape[] = "00:00:00.000 - ";
    if (text.size() - at < qsizetype(sizeof kShape - 1))
        return false;
    for (qsizetype i = 0; kShape[i]; ++i) {
        const QChar c = text[at + i];
        if (kShape[i] == '0' ? !c.isDigit() : c != QLatin1Char(kShape[i]))
            return false;
    }
    return true;
}

// A command that goes with the internal flag: its records never show, save its "IN:" record in the
// internal logging mode. Only the identity command and the sensor heads other than "SX_" go without.
bool IsInternal(std::string_view text)
{
    if (text.starts_with("WAY"))
        return false;
    const bool bSensorHead = text.size() >= 3 && text[0] == 'S' && text[2] == '_';
    return !(bSensorHead && text[1] != 'X');
}

CRichEditCtrl* PaneCtrl()
{
    return theApp.m_pDlg ? static_cast<CRichEditCtrl*>(theApp.m_pDlg->GetDlgItem(IDC_LOG)) : nullptr;
}

QPlainTextEdit* Pane()
{
    CRichEditCtrl* pLog = PaneCtrl();
    return pLog ? qobject_cast<QPlainTextEdit*>(pLog->GetWidget()) : nullptr;
}

// Every record the pane holds, through the control (its widget shows only the lines in view):
// records wait a moment before they go in, and reading the text puts them in.
QString PaneText()
{
    CString str;
    if (CRichEditCtrl* pLog = PaneCtrl())
        pLog->GetWindowText(str);
    return QString::fromLatin1(str.GetString(), str.GetLength());
}

} // namespace

std::vector<std::string>& SeenBoxTexts()
{
    static std::vector<std::string> s_texts;
    return s_texts;
}

void WatchMessageBoxes()
{
    static BoxCloser s_closer(
        [](QMessageBox* pBox) { SeenBoxTexts().push_back(pBox->text().toLatin1().toStdString()); });
    qApp->installEventFilter(&s_closer);
}

bool CommandPath::Fail(std::string why)
{
    m_error = std::move(why);
    return false;
}

bool CommandPath::Open()
{
    if (!m_client.Connect(std::uint16_t(KESTRO_PORT), wire::milliseconds(0)))
        return Fail("cannot connect to the program's port");
    QElapsedTimer clock;
    clock.start();
    while (theApp.m_listClients.GetCount() < 1 && clock.elapsed() < kInputLimitMs)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    if (theApp.m_listClients.GetCount() != 1)
        return Fail("the program did not take the client");
    m_served = loopback::FindOtherEnd(m_client.Fd());
    if (m_served < 0)
        return Fail("the program's end of the connection is not among our descriptors");
    m_nSent = loopback::BytesReceived(m_served);

    // The records are checked in the pane, so it is unfolded, by its own button.
    CWnd* pButton = theApp.m_pDlg->GetDlgItem(IDC_LOG_BUTTON);
    if (!pButton || !Pane())
        return Fail("no log pane");
    if (auto* pClick = qobject_cast<QAbstractButton*>(pButton->GetWidget()))
        pClick->click();
    if (!theApp.m_pDlg->m_bShowLog)
        return Fail("the log pane did not open");
    return true;
}

bool CommandPath::Pump(std::uint64_t nSentTotal)
{
    QElapsedTimer clock;
    clock.start();
    // Done when the program has received every byte and read them all. It answers within the read,
    // so by then every reply is in our socket.
    while (loopback::BytesReceived(m_served) < nSentTotal || loopback::Unread(m_served) != 0) {
        if (clock.elapsed() > kInputLimitMs)
            return Fail("the program did not read its input in time");
        QCoreApplication::processEvents(QEventLoop::AllEvents);
    }
    return true;
}

bool CommandPath::Feed(std::string_view bytes, bool bInternalLog)
{
    CSimulatorDlg& dlg = *theApp.m_pDlg;
    dlg.m_bInternalLog = bInternalLog ? TRUE : FALSE;
    if (CRichEditCtrl* pLog = PaneCtrl())
        pLog->SetWindowText("");
    SeenBoxTexts().clear();

    std::vector<std::string_view> reads;
    for (std::size_t at = 0; at < bytes.size(); at += kReadSize)
        reads.push_back(bytes.substr(at, kReadSize));

    if (!m_client.Send(bytes))
        return Fail("the client cannot write");
    m_nSent += bytes.size();
    if (!Pump(m_nSent))
        return false;

    const wire::Received got = m_client.ReadAvailable();
    if (got.eof)
        return Fail("the connection ended");
    return CheckWire(reads, got.bytes) && CheckPane(reads, bInternalLog);
}

bool CommandPath::CheckWire(const std::vector<std::string_view>& reads, std::string_view got)
{
    // Each read's answer in turn; a keep-alive may go out between two of them, when the program
    // had been silent long enough, but never inside one.
    std::size_t nBoxes = 0;
    std::string_view rest = got;
    for (std::size_t i = 0; i < reads.size(); ++i) {
        rest = wire::SkipKeepAlives(rest);
        const wire::Answer answer = wire::ExpectedAnswer(reads[i]);
        const std::string expected = answer.Bytes();
        if (!rest.starts_with(expected)) {
            return Fail("read " + std::to_string(i) + " \"" + wire::Visible(reads[i]) + "\": expected \""
                + wire::Visible(expected) + "\", got \"" + wire::Visible(rest) + "\"");
        }
        rest.remove_prefix(expected.size());
        if (answer.opensBox) {
            const std::string text = "Command not implemented:" + std::string(wire::CommandText(reads[i]));
            if (nBoxes >= SeenBoxTexts().size() || SeenBoxTexts()[nBoxes] != text)
                return Fail("read " + std::to_string(i) + ": no box \"" + wire::Visible(text) + "\"");
            ++nBoxes;
        }
    }
    rest = wire::SkipKeepAlives(rest);
    if (!rest.empty())
        return Fail("bytes after the last answer: \"" + wire::Visible(rest) + "\"");
    if (nBoxes != SeenBoxTexts().size())
        return Fail(std::to_string(SeenBoxTexts().size()) + " message boxes, " + std::to_string(nBoxes)
            + " expected");
    return true;
}

bool CommandPath::CheckPane(const std::vector<std::string_view>& reads, bool bInternalLog)
{
    // The records the reads leave, oldest first: a command's "IN:" record, its echo's and its
    // replies' "OUT:" records, as far as the internal flag lets them show.
    std::vector<QString> records;
    for (std::string_view read : reads) {
        const std::string_view text = wire::CommandText(read);
        const wire::Answer answer = wire::ExpectedAnswer(read);
        const bool bInternal = IsInternal(text);
        if (!answer.echo.empty()) {
            if (!bInternal || bInternalLog)
                records.push_back("IN:" + PaneForm(text));
            if (!bInternal)
                records.push_back("OUT:" + PaneForm(text));
        }
        if (!bInternal)
            for (const std::string& frame : answer.frames)
                records.push_back("OUT:" + PaneForm(frame));
    }

    // The pane lists them newest first, each stamped and on a line of its own; keep-alives may
    // stand between them.
    const QString pane = PaneText();
    const QString keepAlive = "OUT:" + PaneForm(wire::kKeepAlive) + QLatin1Char('\n');
    qsizetype at = 0;
    auto Next = [&](const QString& body) {
        if (!IsStamp(pane, at))
            return false;
        if (QStringView(pane).mid(at + 15, body.size()) != body)
            return false;
        at += 15 + body.size();
        return true;
    };
    auto SkipKeepAlives = [&] {
        while (Next(keepAlive)) { }
    };
    for (auto it = records.rbegin(); it != records.rend(); ++it) {
        SkipKeepAlives();
        if (!Next(*it + QLatin1Char('\n'))) {
            return Fail("log pane: expected record \"" + it->toStdString() + "\" at " + std::to_string(at)
                + " of \"" + pane.toStdString() + "\"");
        }
    }
    SkipKeepAlives();
    if (at != pane.size())
        return Fail("log pane: more than expected: \"" + pane.mid(at).toStdString() + "\"");
    return true;
}
