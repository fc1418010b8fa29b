// The application object and the start-up.
#pragma once

#include "CmdTarget.h"
#include "String.h"

class CWnd;

class CWinApp : public CCmdTarget {
public:
    // Makes this the process's application object. Touches no Qt: the object is a global
    // constructed before the framework exists.
    explicit CWinApp(LPCTSTR lpszAppName = nullptr);
    ~CWinApp() override;

    const AFX_MSGMAP* GetMessageMap() const override;
    static const AFX_MSGMAP* GetThisMessageMap();

    virtual BOOL InitInstance();
    virtual int ExitInstance();

    HICON LoadIcon(UINT nIDResource) const;
    BOOL Enable3dControlsStatic() { return TRUE; }

    // The executable file's name without directory and extension, unless a name was given.
    const char* m_pszAppName = nullptr;
    CWnd* m_pMainWnd = nullptr;

protected:
    void OnHelp() {}

private:
    CString m_strAppName;
    friend int AfxWinMain(int argc, char** argv);
};

CWinApp* AfxGetApp();
CWnd* AfxGetMainWnd();

// Starts the framework (without a display, on Qt's offscreen platform, and says so on stderr),
// names the application after the executable and calls InitInstance; runs the framework's own
// loop only if that returns TRUE. Returns the exit code.
int AfxWinMain(int argc, char** argv);

BOOL AfxSocketInit();
void AfxEnableControlContainer();
BOOL AfxInitRichEdit();
