#include "Collections.h"

POSITION CPtrList::MakePosition(std::list<void*>::iterator it)
{
    POSITION pos;
    if (it != m_list.end()) {
        pos.m_it = it;
        pos.m_valid = true;
    }
    return pos;
}

POSITION CPtrList::AddTail(void* p) { return MakePosition(m_list.insert(m_list.end(), p)); }

POSITION CPtrList::AddHead(void* p) { return MakePosition(m_list.insert(m_list.begin(), p)); }

POSITION CPtrList::GetHeadPosition() { return MakePosition(m_list.begin()); }

void* CPtrList::GetNext(POSITION& rPosition)
{
    void* p = *rPosition.m_it;
    rPosition = MakePosition(std::next(rPosition.m_it));
    return p;
}

void* CPtrList::GetAt(POSITION position) const { return *position.m_it; }

void CPtrList::RemoveAt(POSITION position) { m_list.erase(position.m_it); }

POSITION CPtrList::Find(void* p)
{
    for (auto it = m_list.begin(); it != m_list.end(); ++it)
        if (*it == p)
            return MakePosition(it);
    return POSITION();
}
