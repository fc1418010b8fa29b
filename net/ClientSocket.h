#pragma once

#include "platform/Framework.h"

class CSimulatorApp;

// Hands the client's data and its close to the application object.
class CClientSocket : public CSocket {
public:
    explicit CClientSocket(CSimulatorApp* pApp);
    ~CClientSocket() override;

    const CRuntimeClass* GetRuntimeClass() const override;
    void AssertValid() const override;
    void Dump(CDumpContext& dc) const override;
    void OnReceive(int nErrorCode) override;
    void OnClose(int nErrorCode) override;

    CSimulatorApp* m_pApp;
};
