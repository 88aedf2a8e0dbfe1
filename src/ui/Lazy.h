// A pointer to an object that is made the first time it is used.
#pragma once

#include <functional>
#include <utility>

// The maker decides the owner (for a widget, usually a Qt parent); this
// holder only remembers the object it made.
template <class T>
class Lazy
{
public:
    explicit Lazy(std::function<T *()> make)
        : m_make(std::move(make))
    {
    }

    Lazy(const Lazy &) = delete;
    Lazy &operator=(const Lazy &) = delete;

    T *get()
    {
        if (!m_object)
            m_object = m_make();
        return m_object;
    }

    T *operator->() { return get(); }
    operator T *() { return get(); }

private:
    std::function<T *()> m_make;
    T *m_object = nullptr;
};
