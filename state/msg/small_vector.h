#pragma once

// A list that keeps its first N elements inside itself and allocates only
// beyond that; order is preserved. The effects of one reduction use it.

#include <cassert>
#include <cstddef>
#include <new>
#include <utility>
#include <vector>

namespace state {

template<typename T, size_t N>
class SmallVector {
public:
    SmallVector() = default;
    SmallVector(SmallVector&& other) noexcept
    {
        for (auto& value : other)
            push_back(std::move(value));
        other.clear();
    }
    SmallVector& operator=(SmallVector&& other) noexcept
    {
        if (this != &other) {
            clear();
            for (auto& value : other)
                push_back(std::move(value));
            other.clear();
        }
        return *this;
    }
    SmallVector(SmallVector const&) = delete;
    SmallVector& operator=(SmallVector const&) = delete;
    ~SmallVector() { clear(); }

    void push_back(T value)
    {
        if (m_inline_size < N && m_overflow.empty()) {
            new (slot(m_inline_size)) T(std::move(value));
            ++m_inline_size;
            return;
        }
        m_overflow.push_back(std::move(value));
    }

    template<typename... Args>
    T& emplace_back(Args&&... args)
    {
        push_back(T(std::forward<Args>(args)...));
        return back();
    }

    size_t size() const { return m_inline_size + m_overflow.size(); }
    bool empty() const { return size() == 0; }
    /// True once the list no longer fits inline.
    bool spilled() const { return !m_overflow.empty(); }

    T& operator[](size_t index) { return index < m_inline_size ? *slot(index) : m_overflow[index - m_inline_size]; }
    T const& operator[](size_t index) const { return index < m_inline_size ? *slot(index) : m_overflow[index - m_inline_size]; }
    T& back() { return (*this)[size() - 1]; }

    void clear()
    {
        for (size_t i = 0; i < m_inline_size; ++i)
            slot(i)->~T();
        m_inline_size = 0;
        m_overflow.clear();
    }

    template<typename Ref, typename Owner>
    class Iterator {
    public:
        Iterator(Owner* owner, size_t index)
            : m_owner(owner)
            , m_index(index)
        {
        }
        Ref operator*() const { return (*m_owner)[m_index]; }
        auto* operator->() const { return &(*m_owner)[m_index]; }
        Iterator& operator++()
        {
            ++m_index;
            return *this;
        }
        bool operator==(Iterator const& other) const { return m_index == other.m_index; }

    private:
        Owner* m_owner;
        size_t m_index;
    };

    auto begin() { return Iterator<T&, SmallVector>(this, 0); }
    auto end() { return Iterator<T&, SmallVector>(this, size()); }
    auto begin() const { return Iterator<T const&, SmallVector const>(this, 0); }
    auto end() const { return Iterator<T const&, SmallVector const>(this, size()); }

private:
    T* slot(size_t index) { return std::launder(reinterpret_cast<T*>(m_storage + index * sizeof(T))); }
    T const* slot(size_t index) const { return std::launder(reinterpret_cast<T const*>(m_storage + index * sizeof(T))); }

    alignas(T) unsigned char m_storage[N * sizeof(T)];
    size_t m_inline_size = 0;
    std::vector<T> m_overflow;
};

}
