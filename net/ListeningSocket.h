#pragma once

#include "platform/Framework.h"

class CSimulatorApp;

// Hands every connection offered to the application object.
class CListeningSocket : public CSocket {
public:
    explicit CListeningSocket(CSimulatorApp* pApp);
    ~CListeningSocket() override;

    const CRuntimeClass* GetRuntimeClass() const override;
    void AssertValid() const override;
    void Dump(CDumpContext& dc) const override;
    void OnAccept(int nErrorCode) override;

    CSimulatorApp* m_pApp;
};
