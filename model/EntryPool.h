#pragma once
// The entry pool: memory for the small objects the store keeps by the million (entries, their
// texts, the blocks of its id tables), without malloc's per-object header and with few page faults.
//
// Requests are rounded up to 8 bytes; each size up to kPoolMaxSize has a class of its own with a
// free list (a million entries of 216 bytes would waste 8 MB each at a coarser step). Memory comes from large address ranges mapped once (aligned to 2 MiB and marked for
// transparent huge pages; physical memory is only taken as it is touched), carved by a bump pointer
// into runs per class. A freed block goes onto its class's free list and is handed out again for
// that size; the pool never returns memory to the system: the program holds one open database, and
// memory it once needed it is likely to need again. Larger requests go to ::operator new.
//
// A block is aligned to 16 bytes when its class's size is a multiple of 16, else to 8: an object (or
// an array of them) gets the alignment its type needs, since a type's size is a multiple of its
// alignment. Larger requests are aligned to 16. Allocation throws std::bad_alloc when no memory is left, as
// operator new does. All functions are thread-safe (entries are also made on worker threads).
//
// Builds with HOLLOWMERE_PLAIN_ALLOCATION (the sanitizer builds) make entries and PoolAllocator use
// ::operator new directly, so that the sanitizers see every object; the pool functions themselves
// stay available there.
#include <cstddef>
#include <new>
#include <type_traits>

namespace vemar {

inline constexpr std::size_t kPoolGranule = 8;
// The greatest alignment a block can have: PoolAllocator and BlockAllocator leave types needing
// more to ::operator new.
inline constexpr std::size_t kPoolAlignment = 16;
inline constexpr std::size_t kPoolMaxSize = 8192;

#ifdef HOLLOWMERE_PLAIN_ALLOCATION
inline constexpr bool kPlainAllocation = true;
#else
inline constexpr bool kPlainAllocation = false;
#endif

// A block of at least `size` bytes, aligned as said above.
[[nodiscard]] void* PoolAllocate(std::size_t size);
// Gives back a block from PoolAllocate; `size` is the size it was asked with. Null is ignored.
void PoolFree(void* block, std::size_t size) noexcept;

// While one lives, a thread of its own has the system supply the pool's fresh memory ahead of its
// use, up to `aheadBytes` past what is handed out: the first touch of fresh memory costs the system
// more than anything else a large load does, and this way it overlaps with the load. The memory
// taken ahead is the pool's to hand out later. Where the system cannot populate memory on request
// (before Linux 5.14), the thread ends and nothing else changes. One at a time (a second one made
// while one lives does nothing).
class PoolWarmer {
public:
    explicit PoolWarmer(std::size_t aheadBytes);
    ~PoolWarmer();
    PoolWarmer(const PoolWarmer&) = delete;
    PoolWarmer& operator=(const PoolWarmer&) = delete;

    // How many bytes the thread had populated (for tests and benches).
    std::size_t Populated() const;

private:
    bool active_ = false;
};

// Asks the system to back the whole 2 MiB pages inside [p, p + bytes) with huge pages when they are
// first touched (fewer, cheaper page faults for a large buffer about to be filled). Only advice.
void AdviseHugePages(const void* p, std::size_t bytes) noexcept;

// Large arrays on pages of their own: from kLargeArrayFrom bytes on, an address range aligned to a
// huge page and advised for huge pages, given back to the system when freed; smaller ones from
// ::operator new. Throws std::bad_alloc when no memory is left.
inline constexpr std::size_t kLargeArrayFrom = std::size_t{256} << 10;
[[nodiscard]] void* AllocateLargeArray(std::size_t bytes);
void FreeLargeArray(void* p, std::size_t bytes) noexcept;

// A standard allocator for the large temporary arrays of a load (std::vector): the first touch of
// fresh memory costs far less on huge pages. Plain = true always uses ::operator new.
template <typename T, bool Plain = kPlainAllocation>
class LargeArrayAllocator {
public:
    using value_type = T;
    using is_always_equal = std::true_type;

    template <typename U>
    struct rebind {
        using other = LargeArrayAllocator<U, Plain>;
    };

    LargeArrayAllocator() noexcept = default;
    template <typename U>
    LargeArrayAllocator(const LargeArrayAllocator<U, Plain>&) noexcept
    {
    }

    [[nodiscard]] T* allocate(std::size_t n)
    {
        static_assert(alignof(T) <= __STDCPP_DEFAULT_NEW_ALIGNMENT__);
        if (n > static_cast<std::size_t>(-1) / sizeof(T)) throw std::bad_array_new_length();
        if constexpr (Plain) return static_cast<T*>(::operator new(n * sizeof(T)));
        else return static_cast<T*>(AllocateLargeArray(n * sizeof(T)));
    }

    void deallocate(T* p, std::size_t n) noexcept
    {
        if constexpr (Plain) ::operator delete(p);
        else FreeLargeArray(p, n * sizeof(T));
    }

    template <typename U>
    bool operator==(const LargeArrayAllocator<U, Plain>&) const noexcept
    {
        return true;
    }
};

// A standard allocator for node containers (std::map, std::set, std::list): single objects come
// from the pool, arrays from ::operator new. Plain = true always uses ::operator new.
template <typename T, bool Plain = kPlainAllocation>
class PoolAllocator {
public:
    using value_type = T;
    using is_always_equal = std::true_type;

    template <typename U>
    struct rebind {
        using other = PoolAllocator<U, Plain>;
    };

    PoolAllocator() noexcept = default;
    template <typename U>
    PoolAllocator(const PoolAllocator<U, Plain>&) noexcept
    {
    }

    [[nodiscard]] T* allocate(std::size_t n)
    {
        if (UsesPool(n)) return static_cast<T*>(PoolAllocate(sizeof(T)));
        if (n > static_cast<std::size_t>(-1) / sizeof(T)) throw std::bad_array_new_length();
        if constexpr (kOverAligned) return static_cast<T*>(::operator new(n * sizeof(T), std::align_val_t{alignof(T)}));
        else return static_cast<T*>(::operator new(n * sizeof(T)));
    }

    void deallocate(T* p, std::size_t n) noexcept
    {
        if (UsesPool(n)) PoolFree(p, sizeof(T));
        else if constexpr (kOverAligned) ::operator delete(p, std::align_val_t{alignof(T)});
        else ::operator delete(p);
    }

    template <typename U>
    bool operator==(const PoolAllocator<U, Plain>&) const noexcept
    {
        return true;
    }

private:
    static constexpr bool kOverAligned = alignof(T) > __STDCPP_DEFAULT_NEW_ALIGNMENT__;

    static constexpr bool UsesPool(std::size_t n)
    {
        return !Plain && n == 1 && alignof(T) <= kPoolAlignment;
    }
};

} // namespace vemar
