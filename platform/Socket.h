// Sockets: non-blocking POSIX sockets whose notifications arrive on the user-interface thread,
// from whatever loop runs. CSocket's Send blocks until every byte is written, dispatching nothing.
#pragma once

#include <memory>

#include "Object.h"

class CAsyncSocket : public CObject {
public:
    CAsyncSocket();
    ~CAsyncSocket() override;  // closes the socket if it is open
    CAsyncSocket(const CAsyncSocket&) = delete;
    CAsyncSocket& operator=(const CAsyncSocket&) = delete;

    const CRuntimeClass* GetRuntimeClass() const override;
    static const CRuntimeClass classCAsyncSocket;

    // An IPv4 socket bound to nSocketPort on every local address (or lpszSocketAddress).
    // FALSE when it cannot be made or bound, for instance while another socket listens on the port.
    BOOL Create(UINT nSocketPort = 0, int nSocketType = SOCK_STREAM,
                long lEvent = FD_READ | FD_WRITE | FD_OOB | FD_ACCEPT | FD_CONNECT | FD_CLOSE,
                LPCTSTR lpszSocketAddress = nullptr);
    BOOL Listen(int nConnectionBacklog = 5);
    virtual BOOL Accept(CAsyncSocket& rConnectedSocket);
    // One recv of at most nBufLen bytes: >0 bytes read, 0 at the end of the peer's stream, SOCKET_ERROR.
    // A read notification calls OnReceive whenever the connection is readable, without looking
    // first; when its Receive finds the end of the stream or a failure, OnClose follows, once.
    virtual int Receive(void* lpBuf, int nBufLen, int nFlags = 0);
    virtual int Send(const void* lpBuf, int nBufLen, int nFlags = 0);
    virtual void Close();
    BOOL IsOpen() const;
    int GetLastError() const { return m_nLastError; }

    virtual void OnAccept(int nErrorCode) {}
    virtual void OnReceive(int nErrorCode) {}
    virtual void OnSend(int nErrorCode) {}
    virtual void OnOutOfBandData(int nErrorCode) {}
    virtual void OnConnect(int nErrorCode) {}
    virtual void OnClose(int nErrorCode) {}

    struct Impl;

protected:
    // FALSE, with EINVAL, unless the socket is open and the buffer fits its length.
    BOOL CheckBuffer(const void* lpBuf, int nBufLen);
    std::unique_ptr<Impl> m_pImpl;
    int m_nLastError = 0;
};

class CSocket : public CAsyncSocket {
public:
    CSocket();
    ~CSocket() override;

    const CRuntimeClass* GetRuntimeClass() const override;
    static const CRuntimeClass classCSocket;

    // Writes every byte, waiting while the connection is full; never raises SIGPIPE.
    // Returns nBufLen, or SOCKET_ERROR when the connection fails.
    int Send(const void* lpBuf, int nBufLen, int nFlags = 0) override;
    // Nothing blocks between notifications here, so there is never a call to cancel.
    void CancelBlockingCall() {}
};
