// A list whose items stay where they are put: it grows a block at a time, so that growing copies nothing and touches no memory twice.
#pragma once

#include <cstddef>
#include <memory>
#include <new>
#include <type_traits>
#include <vector>

namespace zelkated {

// Blocks hold 2^BlockBits items each; a block's memory is touched only as
// items fill it. Items are never destroyed, so they must need no destructor.
template <typename T, int BlockBits>
class BlockList
{
    static_assert(std::is_trivially_destructible_v<T> && std::is_trivially_copyable_v<T>);

public:
    std::size_t size() const { return m_size; }
    bool empty() const { return m_size == 0; }
    const T &operator[](std::size_t index) const { return m_blocks[index >> BlockBits].get()[index & Mask]; }
    T &operator[](std::size_t index) { return m_blocks[index >> BlockBits].get()[index & Mask]; }
    T &back() { return (*this)[m_size - 1]; }

    T &push_back(const T &item)
    {
        if (m_size == m_blocks.size() << BlockBits)
            m_blocks.emplace_back(static_cast<T *>(::operator new(sizeof(T) << BlockBits)));
        T *place = &m_blocks.back().get()[m_size++ & Mask];
        return *std::construct_at(place, item);
    }

private:
    static constexpr std::size_t Mask = (std::size_t(1) << BlockBits) - 1;
    struct FreeBlock {
        void operator()(T *block) const { ::operator delete(block); }
    };

    std::vector<std::unique_ptr<T, FreeBlock>> m_blocks;
    std::size_t m_size = 0;
};

} // namespace zelkated
