#include "engine/core/Routine.h"

#include <array>
#include <new>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/asan_interface.h>
#define ENG_POISON(p, n) ASAN_POISON_MEMORY_REGION(p, n)
#define ENG_UNPOISON(p, n) ASAN_UNPOISON_MEMORY_REGION(p, n)
#else
#define ENG_POISON(p, n) ((void)(p), (void)(n))
#define ENG_UNPOISON(p, n) ((void)(p), (void)(n))
#endif

namespace eng {

namespace {
// What Current() reads for an empty routine.
const Yield kNothing;

// Freed frames by size class (multiples of kGrain up to kClasses * kGrain), at most kKept a class;
// larger frames go straight to the heap. A cached frame's first word links the list; the rest stays
// poisoned under the address sanitizer, so a use after the end is still caught.
class FrameCache {
public:
    static constexpr std::size_t kGrain = 64;
    static constexpr std::size_t kClasses = 32;
    static constexpr int kKept = 64;

    ~FrameCache() {
        for (Free*& head : _heads) {
            while (head != nullptr) {
                Free* next = head->next;
                ENG_UNPOISON(head, kGrain);
                ::operator delete(head);
                head = next;
            }
        }
    }
    static std::size_t ClassOf(std::size_t size) { return (size + kGrain - 1) / kGrain; }
    void* Take(std::size_t size) {
        const std::size_t c = ClassOf(size);
        if (c == 0 || c > kClasses) return ::operator new(size);
        Free*& head = _heads[c - 1];
        if (head == nullptr) return ::operator new(c* kGrain);
        Free* frame = head;
        head = frame->next;
        --_counts[c - 1];
        ENG_UNPOISON(frame, c * kGrain);
        return frame;
    }
    void Give(void* frame, std::size_t size) noexcept {
        const std::size_t c = ClassOf(size);
        if (c == 0 || c > kClasses || _counts[c - 1] >= kKept) {
            ::operator delete(frame);
            return;
        }
        ENG_POISON(frame, c * kGrain);
        ENG_UNPOISON(frame, sizeof(Free));
        auto* free = static_cast<Free*>(frame);
        free->next = _heads[c - 1];
        _heads[c - 1] = free;
        ++_counts[c - 1];
    }

private:
    struct Free {
        Free* next;
    };
    std::array<Free*, kClasses> _heads{};
    std::array<int, kClasses> _counts{};
};

// Set once the thread's cache is gone: frames ended later (by objects destroyed at exit) go to the heap.
thread_local bool t_cacheGone = false;

struct ThreadFrames {
    FrameCache cache;
    ~ThreadFrames() { t_cacheGone = true; }
};

FrameCache* Frames() {
    static thread_local ThreadFrames frames;
    return t_cacheGone ? nullptr : &frames.cache;
}
}  // namespace

void* Routine::promise_type::operator new(std::size_t size) {
    FrameCache* cache = Frames();
    return cache != nullptr ? cache->Take(size) : ::operator new(size);
}

void Routine::promise_type::operator delete(void* frame, std::size_t size) noexcept {
    FrameCache* cache = Frames();
    if (cache != nullptr) {
        cache->Give(frame, size);
    } else {
        ::operator delete(frame);
    }
}

Routine& Routine::operator=(Routine&& other) noexcept {
    if (this != &other) {
        if (_handle) _handle.destroy();
        _handle = std::exchange(other._handle, nullptr);
    }
    return *this;
}

Routine::~Routine() {
    if (_handle) _handle.destroy();
}

bool Routine::MoveNext() {
    if (!_handle || _handle.done()) return false;
    _handle.resume();
    if (_handle.promise().error) std::rethrow_exception(std::exchange(_handle.promise().error, nullptr));
    return !_handle.done();
}

const Yield& Routine::Current() const { return _handle ? _handle.promise().current : kNothing; }

Yield& Routine::Current() {
    // An empty routine has no frame to hold a value: hand out a fresh nullptr each time.
    static thread_local Yield nothing;
    if (_handle) return _handle.promise().current;
    nothing.emplace<std::nullptr_t>();
    return nothing;
}

}  // namespace eng
