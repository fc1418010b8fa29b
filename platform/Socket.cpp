#include "Socket.h"

#include <QCoreApplication>
#include <QPointer>
#include <cerrno>

#include "FdNotifier.h"
#include "SocketCalls.h"

const CRuntimeClass CAsyncSocket::classCAsyncSocket { "CAsyncSocket", &CObject::classCObject };
const CRuntimeClass CSocket::classCSocket { "CSocket", &CAsyncSocket::classCAsyncSocket };

// The descriptor and its read notifier. The notifier is a child of the application object, so
// that the application's end takes it along and a socket destroyed after that (the listening
// socket goes with the global application object) finds it gone instead of dangling.
struct CAsyncSocket::Impl {
    int fd = -1;
    bool bListening = false;
    bool bCloseNotified = false; // OnClose has been called; nothing follows it
    // A Receive has found the end of the peer's stream, or a failure (nEndError): OnClose is due.
    bool bEnded = false;
    int nEndError = 0;
    // OnAccept or OnReceive has been called and Accept or Receive has not followed yet. The
    // notifier stays on meanwhile: switching it off and on for every read costs the event loop
    // a wake-up each time; it goes off only if it fires again before the handler has read.
    bool bNotified = false;
    QPointer<afx_ui::FdNotifier> pNotifier;
    // Points at the socket while it lives. A handler may delete its own socket or, from a nested
    // loop, another one; the dispatch holds this and looks before touching the socket again.
    std::shared_ptr<CAsyncSocket*> pOwner;

    void Watch();
    void Enable(bool bEnable)
    {
        if (pNotifier)
            pNotifier->setEnabled(bEnable);
    }
    void Unwatch();
    static void Notify(std::shared_ptr<CAsyncSocket*> pOwner);
};

void CAsyncSocket::Impl::Watch()
{
    QCoreApplication* pApp = QCoreApplication::instance();
    if (!pApp || pNotifier)
        return;
    pNotifier = new afx_ui::FdNotifier(fd, pApp, [pOwner = pOwner] { Notify(pOwner); });
}

void CAsyncSocket::Impl::Unwatch()
{
    if (!pNotifier)
        return;
    pNotifier->Retire();
    pNotifier = nullptr;
}

void CAsyncSocket::Impl::Notify(std::shared_ptr<CAsyncSocket*> pOwner)
{
    // pOwner is our own copy: the notifier that handed it over may go while a handler runs.
    CAsyncSocket* pSocket = *pOwner;
    if (!pSocket)
        return;
    Impl& d = *pSocket->m_pImpl;
    // Quiet until the handler takes something: Accept or Receive switches the notifier on again.
    if (d.fd < 0 || d.bCloseNotified || d.bNotified) {
        d.Enable(false);
        return;
    }
    if (d.bListening) {
        d.bNotified = true;
        pSocket->OnAccept(0);
        return;
    }
    // No look ahead before the handler: its Receive tells data from the end of the stream, and
    // OnClose follows the notification in which a Receive found the end or a failure.
    if (!d.bEnded) {
        d.bNotified = true;
        pSocket->OnReceive(0);
        if (!*pOwner)
            return; // the handler deleted its socket
    }
    if (d.bEnded && !d.bCloseNotified && d.fd >= 0) {
        d.bCloseNotified = true;
        d.Enable(false);
        pSocket->OnClose(d.nEndError);
    }
}

CAsyncSocket::CAsyncSocket()
    : m_pImpl(std::make_unique<Impl>())
{
    m_pImpl->pOwner = std::make_shared<CAsyncSocket*>(this);
}

CAsyncSocket::~CAsyncSocket()
{
    *m_pImpl->pOwner = nullptr;
    CAsyncSocket::Close();
}

const CRuntimeClass* CAsyncSocket::GetRuntimeClass() const
{
    return &classCAsyncSocket;
}

BOOL CAsyncSocket::Create(UINT nSocketPort, int nSocketType, long lEvent, LPCTSTR lpszSocketAddress)
{
    if (IsOpen() || nSocketType != SOCK_STREAM || nSocketPort > 0xFFFF) {
        m_nLastError = EINVAL;
        return FALSE;
    }
    const int fd = afx_sys::OpenTcp(static_cast<unsigned short>(nSocketPort), lpszSocketAddress);
    if (fd < 0) {
        m_nLastError = errno;
        return FALSE;
    }
    m_pImpl->fd = fd;
    return TRUE;
}

BOOL CAsyncSocket::Listen(int nConnectionBacklog)
{
    if (!IsOpen() || afx_sys::Listen(m_pImpl->fd, nConnectionBacklog) != 0) {
        m_nLastError = IsOpen() ? errno : EBADF;
        return FALSE;
    }
    m_pImpl->bListening = true;
    m_pImpl->Watch();
    return TRUE;
}

BOOL CAsyncSocket::Accept(CAsyncSocket& rConnectedSocket)
{
    if (!IsOpen() || !m_pImpl->bListening || rConnectedSocket.IsOpen()) {
        m_nLastError = EINVAL;
        return FALSE;
    }
    const int fd = afx_sys::AcceptTcp(m_pImpl->fd);
    const int nErr = errno;
    m_pImpl->bNotified = false;
    if (fd < 0 && afx_sys::IsOutOfResources(nErr)) {
        if (m_pImpl->pNotifier)
            m_pImpl->pNotifier->PauseFor(afx_ui::kAcceptPauseMs);
    } else
        m_pImpl->Enable(true); // the next connection offered notifies again
    if (fd < 0) {
        m_nLastError = nErr;
        return FALSE;
    }
    Impl& r = *rConnectedSocket.m_pImpl;
    r.fd = fd;
    r.Watch();
    return TRUE;
}

int CAsyncSocket::Receive(void* lpBuf, int nBufLen, int nFlags)
{
    if (!CheckBuffer(lpBuf, nBufLen))
        return SOCKET_ERROR;
    const long n = afx_sys::RecvSome(m_pImpl->fd, lpBuf, std::size_t(nBufLen));
    const int nErr = errno;
    Impl& d = *m_pImpl;
    // Whatever is left over notifies again; the end of the stream and a failure are told by
    // OnClose, once, after the notification that found them (or at the next one).
    d.bNotified = false;
    const bool bEnd = n == 0 && nBufLen > 0;
    const bool bFailed = n < 0 && nErr != EAGAIN && nErr != EWOULDBLOCK;
    if ((bEnd || bFailed) && !d.bEnded) {
        d.bEnded = true;
        d.nEndError = bFailed ? nErr : 0;
    }
    if (!d.bCloseNotified)
        d.Enable(true);
    if (n < 0) {
        m_nLastError = nErr;
        return SOCKET_ERROR;
    }
    return int(n);
}

int CAsyncSocket::Send(const void* lpBuf, int nBufLen, int nFlags)
{
    if (!CheckBuffer(lpBuf, nBufLen))
        return SOCKET_ERROR;
    if (nBufLen == 0)
        return 0;
    const long n = afx_sys::SendSome(m_pImpl->fd, lpBuf, std::size_t(nBufLen));
    if (n < 0) {
        m_nLastError = errno;
        return SOCKET_ERROR;
    }
    return int(n);
}

void CAsyncSocket::Close()
{
    m_pImpl->Unwatch();
    afx_sys::CloseFd(m_pImpl->fd);
    m_pImpl->fd = -1;
    m_pImpl->bListening = false;
    m_pImpl->bCloseNotified = false;
    m_pImpl->bEnded = false;
    m_pImpl->nEndError = 0;
    m_pImpl->bNotified = false;
}

BOOL CAsyncSocket::CheckBuffer(const void* lpBuf, int nBufLen)
{
    if (IsOpen() && nBufLen >= 0 && (nBufLen == 0 || lpBuf))
        return TRUE;
    m_nLastError = EINVAL;
    return FALSE;
}

BOOL CAsyncSocket::IsOpen() const
{
    return m_pImpl->fd >= 0;
}

CSocket::CSocket() = default;
CSocket::~CSocket() = default;

const CRuntimeClass* CSocket::GetRuntimeClass() const
{
    return &classCSocket;
}

int CSocket::Send(const void* lpBuf, int nBufLen, int nFlags)
{
    if (!CheckBuffer(lpBuf, nBufLen))
        return SOCKET_ERROR;
    // The whole text as one stretch of the stream: wait while the connection is full, with no
    // time limit and without dispatching anything, so no other handler can send in between.
    const char* p = static_cast<const char*>(lpBuf);
    int nLeft = nBufLen;
    while (nLeft > 0) {
        const long n = afx_sys::SendSome(m_pImpl->fd, p, std::size_t(nLeft));
        if (n > 0) {
            p += n;
            nLeft -= int(n);
            continue;
        }
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            if (afx_sys::WaitWritable(m_pImpl->fd) == 0)
                continue;
        }
        m_nLastError = n < 0 ? errno : EPIPE;
        return SOCKET_ERROR;
    }
    return nBufLen;
}
