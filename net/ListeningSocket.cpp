#include "net/ListeningSocket.h"

#include "app/Kestro.h"

CListeningSocket::CListeningSocket(CSimulatorApp* pApp)
    : m_pApp(pApp)
{
}

CListeningSocket::~CListeningSocket() = default;

const CRuntimeClass* CListeningSocket::GetRuntimeClass() const
{
    static const CRuntimeClass classCListeningSocket { "CListeningSocket", &CSocket::classCSocket };
    return &classCListeningSocket;
}

void CListeningSocket::AssertValid() const
{
    CSocket::AssertValid();
}

void CListeningSocket::Dump(CDumpContext& dc) const
{
    CSocket::Dump(dc);
}

void CListeningSocket::OnAccept(int nErrorCode)
{
    CAsyncSocket::OnAccept(nErrorCode);
    m_pApp->AcceptClient();
}
