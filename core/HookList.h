#pragma once
// A short list of plain functions that an owner calls at one moment of its life: the
// graphics device just made or about to go, the sound output closing, the object list
// about to change. The owner keeps the list and its clients add their hooks to it, so the
// owner includes none of its clients. The list is constant-initialised: a client adds its
// hook from an initialiser of its own file before main() runs, and the list is never
// reset, as a hook stands for the program's whole life.
#include <cstddef>

class CHookList {
public:
    using THook = void (*)();
    static constexpr size_t kMaxHooks = 8;

    // Adds a hook after those already added; adding one twice keeps one. False when the
    // list is full. A client adds its hook from the initialiser of a constant of its own.
    bool Add(THook hook)
    {
        for (size_t k = 0; k < m_count; ++k)
            if (m_hooks[k] == hook)
                return true;
        if (m_count == kMaxHooks)
            return false;
        m_hooks[m_count++] = hook;
        return true;
    }

    // Calls every hook in the order they were added.
    void Run() const
    {
        for (size_t k = 0; k < m_count; ++k)
            m_hooks[k]();
    }

private:
    THook m_hooks[kMaxHooks] = {};
    size_t m_count = 0;
};
