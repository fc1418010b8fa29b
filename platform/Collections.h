// The framework's list of pointers and array of unsigned integers.
#pragma once

#include <list>
#include <vector>

#include "Types.h"

class CPtrList;

// A place in a CPtrList; compares equal to nullptr past the end.
class POSITION {
public:
    POSITION() = default;
    POSITION(std::nullptr_t) {}
    friend bool operator==(const POSITION& a, std::nullptr_t) { return !a.m_valid; }
    friend bool operator!=(const POSITION& a, std::nullptr_t) { return a.m_valid; }
    explicit operator bool() const { return m_valid; }

private:
    friend class CPtrList;
    std::list<void*>::iterator m_it{};
    bool m_valid = false;
};

class CPtrList {
public:
    // The block size is the framework's; std::list allocates node by node.
    explicit CPtrList(int /*nBlockSize*/ = 10) {}

    int GetCount() const { return int(m_list.size()); }
    BOOL IsEmpty() const { return m_list.empty(); }
    void* GetHead() const { return m_list.front(); }
    POSITION AddTail(void* p);
    POSITION GetHeadPosition();
    void RemoveAt(POSITION position);
    POSITION Find(void* p);

private:
    POSITION MakePosition(std::list<void*>::iterator it);
    std::list<void*> m_list;
};

class CUIntArray {
public:
    int GetSize() const { return int(m_values.size()); }
    int Add(UINT n)
    {
        m_values.push_back(n);
        return int(m_values.size()) - 1;
    }
    UINT operator[](int nIndex) const { return m_values.at(nIndex); }

private:
    std::vector<UINT> m_values;
};
