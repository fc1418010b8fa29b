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
    // The block size is kept for its own sake: std::list allocates node by node.
    explicit CPtrList(int nBlockSize = 10) : m_nBlockSize(nBlockSize) {}

    int GetCount() const { return int(m_list.size()); }
    BOOL IsEmpty() const { return m_list.empty(); }
    int GetBlockSize() const { return m_nBlockSize; }
    void* GetHead() const { return m_list.front(); }
    void* GetTail() const { return m_list.back(); }
    POSITION AddTail(void* p);
    POSITION AddHead(void* p);
    POSITION GetHeadPosition();
    // Returns the element at rPosition and moves rPosition to the next one.
    void* GetNext(POSITION& rPosition);
    void* GetAt(POSITION position) const;
    void RemoveAt(POSITION position);
    void RemoveAll() { m_list.clear(); }
    POSITION Find(void* p);

private:
    POSITION MakePosition(std::list<void*>::iterator it);
    std::list<void*> m_list;
    int m_nBlockSize;
};

class CUIntArray {
public:
    int GetSize() const { return int(m_values.size()); }
    int Add(UINT n)
    {
        m_values.push_back(n);
        return int(m_values.size()) - 1;
    }
    UINT GetAt(int nIndex) const { return m_values.at(nIndex); }
    UINT operator[](int nIndex) const { return m_values.at(nIndex); }
    void RemoveAll() { m_values.clear(); }

private:
    std::vector<UINT> m_values;
};
