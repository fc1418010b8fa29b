#include "net/ClientSocket.h"

#include "app/Kestro.h"

CClientSocket::CClientSocket(CSimulatorApp* pApp)
    : m_pApp(pApp)
{
}

CClientSocket::~CClientSocket() = default;

const CRuntimeClass* CClientSocket::GetRuntimeClass() const
{
    static const CRuntimeClass classCClientSocket { "CClientSocket", &CSocket::classCSocket };
    return &classCClientSocket;
}

void CClientSocket::AssertValid() const
{
    CSocket::AssertValid();
}

void CClientSocket::Dump(CDumpContext& dc) const
{
    CSocket::Dump(dc);
}

void CClientSocket::OnReceive(int nErrorCode)
{
    CAsyncSocket::OnReceive(nErrorCode);
    m_pApp->ReadFromClient(this);
}

void CClientSocket::OnClose(int nErrorCode)
{
    CAsyncSocket::OnClose(nErrorCode);
    m_pApp->OnClientClosed();
}
