// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The libformatname authors
// Room for a number of plain values that is usually small: on the stack up
// to N of them, else one block from the heap, freed with the object.
#pragma once

#include <cstddef>
#include <cstdlib>
#include <type_traits>

namespace fn {

template <typename T, size_t N>
class stack_or_heap {
    static_assert(std::is_trivially_copyable_v<T> && std::is_trivially_default_constructible_v<T>);

public:
    // The values are not initialised.
    explicit stack_or_heap(size_t count) noexcept
        : data_(count <= N ? on_stack_ : static_cast<T *>(std::malloc(count * sizeof(T)))) {}
    ~stack_or_heap() {
        if (data_ != on_stack_) std::free(data_);
    }
    stack_or_heap(const stack_or_heap &) = delete;
    stack_or_heap &operator=(const stack_or_heap &) = delete;

    // Null when the heap had no room.
    T *get() const noexcept { return data_; }

private:
    T on_stack_[N];
    T *const data_;
};

}  // namespace fn
