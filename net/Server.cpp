// The TCP side: one listening socket, one served client, every further client refused.
#include "app/Kestro.h"
#include "net/ClientSocket.h"
#include "net/ListeningSocket.h"
#include "res/resource.h"
#include "ui/KestroDlg.h"

namespace {
// One read is one command; a longer burst arrives as several commands.
constexpr int kReadSize = 256;
constexpr int kListenBacklog = 5;
} // namespace

BOOL CSimulatorApp::CreateServer()
{
    // Held at once, so the application object disposes of it whatever happens next.
    m_pListenSocket = new CListeningSocket(this);
    if (!m_pListenSocket->Create(KESTRO_PORT, SOCK_STREAM)) {
        AfxMessageBox(IDS_NO_SERVER, MB_ICONHAND);
        return FALSE;
    }
    return m_pListenSocket->Listen(kListenBacklog);
}

void CSimulatorApp::AcceptClient()
{
    auto* pSocket = new CClientSocket(this);
    if (!m_pListenSocket->Accept(*pSocket)) {
        delete pSocket;
        return;
    }
    m_listClients.AddTail(pSocket);
    if (m_listClients.GetCount() > 1) {
        // The device serves one controller per run; the newcomer is shut out before the box shows.
        DropClient(pSocket);
        ShowNotice(IDS_ONE_CLIENT, MB_ICONHAND);
    } else {
        StartTimer();
    }
}

void CSimulatorApp::DropClient(CClientSocket* pSocket)
{
    pSocket->Close();
    POSITION pos = m_listClients.Find(pSocket);
    if (pos != nullptr)
        m_listClients.RemoveAt(pos);
    delete pSocket;
}

void CSimulatorApp::ReadFromClient(CClientSocket* pSocket)
{
    char buffer[kReadSize];
    const int nRead = pSocket->Receive(buffer, kReadSize);
    if (nRead < 1)
        return;
    CString strText(buffer, nRead);
    // The text ends at the first NUL; whatever follows it in the same read is dropped.
    const int nNul = strText.Find('\0');
    if (nNul >= 0)
        strText = strText.Left(nNul);
    HandleMessage(strText);
}

void CSimulatorApp::SendToClient(CString strText)
{
    if (m_listClients.IsEmpty())
        return;
    // The first client stays the one served, also after its peer has gone.
    auto* pSocket = static_cast<CClientSocket*>(m_listClients.GetHead());
    pSocket->CancelBlockingCall();
    pSocket->Send(strText.GetString(), strText.GetLength());
    RestartTimer();
}

void CSimulatorApp::OnClientClosed()
{
    AfxMessageBox(IDS_CONNECTION_LOST, MB_OK);
    if (m_pDlg)
        m_pDlg->EndDialog(IDCLOSE);
    StopTimer();
}
