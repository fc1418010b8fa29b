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

POSITION CPtrList::GetHeadPosition() { return MakePosition(m_list.begin()); }

void CPtrList::RemoveAt(POSITION position) { m_list.erase(position.m_it); }

POSITION CPtrList::Find(void* p)
{
    for (auto it = m_list.begin(); it != m_list.end(); ++it)
        if (*it == p)
            return MakePosition(it);
    return POSITION();
}
