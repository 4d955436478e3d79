// The program's operator new and delete, on mimalloc. The library's own
// operator new is built as C, where it cannot throw: out of memory it
// aborts the process, and a file too large for the memory left ended the
// whole batch without a word. These throw std::bad_alloc, which fails the
// one file, as the C library's allocator does.
#ifdef LANTERNIX_MIMALLOC
#include <mimalloc.h>

#include <cstddef>
#include <new>

namespace {

// As the standard asks: the new handler, while there is one, may free
// memory for another try.
template <class TAllocate>
void* AllocateOrThrow(TAllocate allocate) {
  for (;;) {
    if (void* p = allocate()) return p;
    const std::new_handler handler = std::get_new_handler();
    if (!handler) throw std::bad_alloc();
    handler();
  }
}

void* Allocate(std::size_t size) {
  return AllocateOrThrow([size] { return mi_malloc(size); });
}

void* AllocateAligned(std::size_t size, std::align_val_t alignment) {
  return AllocateOrThrow([=] { return mi_malloc_aligned(size, static_cast<std::size_t>(alignment)); });
}

template <class TAllocate>
void* AllocateOrNull(TAllocate allocate) noexcept {
  try {
    return allocate();
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
}

}  // namespace

void* operator new(std::size_t size) { return Allocate(size); }
void* operator new[](std::size_t size) { return Allocate(size); }
void* operator new(std::size_t size, std::align_val_t alignment) { return AllocateAligned(size, alignment); }
void* operator new[](std::size_t size, std::align_val_t alignment) { return AllocateAligned(size, alignment); }

void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
  return AllocateOrNull([size] { return Allocate(size); });
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
  return AllocateOrNull([size] { return Allocate(size); });
}
void* operator new(std::size_t size, std::align_val_t alignment, const std::nothrow_t&) noexcept {
  return AllocateOrNull([=] { return AllocateAligned(size, alignment); });
}
void* operator new[](std::size_t size, std::align_val_t alignment, const std::nothrow_t&) noexcept {
  return AllocateOrNull([=] { return AllocateAligned(size, alignment); });
}

// mimalloc frees aligned blocks as any other.
void operator delete(void* p) noexcept { mi_free(p); }
void operator delete[](void* p) noexcept { mi_free(p); }
void operator delete(void* p, std::size_t) noexcept { mi_free(p); }
void operator delete[](void* p, std::size_t) noexcept { mi_free(p); }
void operator delete(void* p, std::align_val_t) noexcept { mi_free(p); }
void operator delete[](void* p, std::align_val_t) noexcept { mi_free(p); }
void operator delete(void* p, std::size_t, std::align_val_t) noexcept { mi_free(p); }
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept { mi_free(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { mi_free(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { mi_free(p); }
void operator delete(void* p, std::align_val_t, const std::nothrow_t&) noexcept { mi_free(p); }
void operator delete[](void* p, std::align_val_t, const std::nothrow_t&) noexcept { mi_free(p); }

#endif
