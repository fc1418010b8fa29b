// Message maps: a static table per class whose entries bind a message (and, for commands, a
// notification code and a control id) to a member function. Small typed helpers make the entries;
// each map names its base map, and dispatch walks from the class's own map to the root.
#pragma once

#include "Types.h"

class CCmdTarget;

using AFX_PMSG = LRESULT (*)(CCmdTarget* pTarget, UINT nMessage, WPARAM wParam, LPARAM lParam,
                             const void* pfn);

struct AFX_MSGMAP_ENTRY {
    UINT nMessage;     // WM_COMMAND for commands and control notifications
    UINT nCode;        // notification code (BN_CLICKED), for WM_COMMAND
    UINT nID;          // control or command id, for WM_COMMAND
    AFX_PMSG pfnThunk; // calls the member function stored in storage
    alignas(void*) unsigned char storage[2 * sizeof(void*)];  // the member function pointer
};

struct AFX_MSGMAP {
    const AFX_MSGMAP* pBaseMap;
    const AFX_MSGMAP_ENTRY* lpEntries;
    int nEntries;
};

namespace afx_detail {

template <class F>
AFX_MSGMAP_ENTRY MakeEntry(UINT nMessage, UINT nCode, UINT nID, F pfn, AFX_PMSG thunk)
{
    static_assert(sizeof(F) <= sizeof(AFX_MSGMAP_ENTRY::storage));
    AFX_MSGMAP_ENTRY e{nMessage, nCode, nID, thunk, {}};
    __builtin_memcpy(e.storage, &pfn, sizeof(F));
    return e;
}

template <class F>
F Stored(const void* p)
{
    F f;
    __builtin_memcpy(&f, p, sizeof(F));
    return f;
}

}  // namespace afx_detail

// A control notification or command: void T::fn().
template <class T>
AFX_MSGMAP_ENTRY MapCommand(UINT nCode, UINT nID, void (T::*pfn)())
{
    using F = void (T::*)();
    return afx_detail::MakeEntry(WM_COMMAND, nCode, nID, pfn,
                                 [](CCmdTarget* t, UINT, WPARAM, LPARAM, const void* p) -> LRESULT {
                                     (static_cast<T*>(t)->*afx_detail::Stored<F>(p))();
                                     return 0;
                                 });
}

template <class T>
AFX_MSGMAP_ENTRY MapBnClicked(UINT nID, void (T::*pfn)())
{
    return MapCommand<T>(BN_CLICKED, nID, pfn);
}

// A message with both parameters and a result: LRESULT T::fn(WPARAM, LPARAM).
template <class T>
AFX_MSGMAP_ENTRY MapMessage(UINT nMessage, LRESULT (T::*pfn)(WPARAM, LPARAM))
{
    using F = LRESULT (T::*)(WPARAM, LPARAM);
    return afx_detail::MakeEntry(nMessage, 0, 0, pfn,
                                 [](CCmdTarget* t, UINT, WPARAM w, LPARAM l, const void* p) -> LRESULT {
                                     return (static_cast<T*>(t)->*afx_detail::Stored<F>(p))(w, l);
                                 });
}

// WM_SYSCOMMAND: void T::OnSysCommand(UINT nID, LPARAM lParam).
template <class T>
AFX_MSGMAP_ENTRY MapSysCommand(void (T::*pfn)(UINT, LPARAM))
{
    using F = void (T::*)(UINT, LPARAM);
    return afx_detail::MakeEntry(WM_SYSCOMMAND, 0, 0, pfn,
                                 [](CCmdTarget* t, UINT, WPARAM w, LPARAM l, const void* p) -> LRESULT {
                                     (static_cast<T*>(t)->*afx_detail::Stored<F>(p))(UINT(w), l);
                                     return 0;
                                 });
}

// WM_PAINT: void T::OnPaint().
template <class T>
AFX_MSGMAP_ENTRY MapPaint(void (T::*pfn)())
{
    using F = void (T::*)();
    return afx_detail::MakeEntry(WM_PAINT, 0, 0, pfn,
                                 [](CCmdTarget* t, UINT, WPARAM, LPARAM, const void* p) -> LRESULT {
                                     (static_cast<T*>(t)->*afx_detail::Stored<F>(p))();
                                     return 0;
                                 });
}

// WM_QUERYDRAGICON: HCURSOR T::OnQueryDragIcon().
template <class T>
AFX_MSGMAP_ENTRY MapQueryDragIcon(HCURSOR (T::*pfn)())
{
    using F = HCURSOR (T::*)();
    return afx_detail::MakeEntry(WM_QUERYDRAGICON, 0, 0, pfn,
                                 [](CCmdTarget* t, UINT, WPARAM, LPARAM, const void* p) -> LRESULT {
                                     return LRESULT((static_cast<T*>(t)->*afx_detail::Stored<F>(p))());
                                 });
}
