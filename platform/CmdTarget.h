// CCmdTarget: the base of every class with a message map.
#pragma once

#include "MessageMap.h"
#include "Object.h"

class CCmdTarget : public CObject {
public:
    virtual const AFX_MSGMAP* GetMessageMap() const;
    static const AFX_MSGMAP* GetThisMessageMap();

    // Walks the map chain from this class's map to the root. TRUE when an entry took the message;
    // its result is then in *pResult.
    BOOL DispatchMessage(UINT nMessage, WPARAM wParam, LPARAM lParam, LRESULT* pResult);
};
