#pragma once

// A value held through its own allocation: copies copy the value, moves
// move the pointer. Lets a record hold a value of its own kind.

#include <memory>
#include <utility>

namespace state {

template<typename T>
class Box {
public:
    Box()
        : m_value(std::make_unique<T>())
    {
    }
    Box(T value)
        : m_value(std::make_unique<T>(std::move(value)))
    {
    }
    Box(Box const& other)
        : m_value(std::make_unique<T>(*other.m_value))
    {
    }
    Box(Box&&) noexcept = default;
    Box& operator=(Box const& other)
    {
        if (this != &other)
            m_value = std::make_unique<T>(*other.m_value);
        return *this;
    }
    Box& operator=(Box&&) noexcept = default;

    T& operator*() { return *m_value; }
    T const& operator*() const { return *m_value; }
    T* operator->() { return m_value.get(); }
    T const* operator->() const { return m_value.get(); }
    T* get() { return m_value.get(); }
    T const* get() const { return m_value.get(); }

private:
    std::unique_ptr<T> m_value; // never null except after a move
};

}
