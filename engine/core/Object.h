#pragma once
// The base of everything that lives in a scene, and Ref<T>: the handle that reads as empty once its
// object is destroyed (removed, or gone with its scene). Keep Refs, never raw pointers, past a call.
#include <memory>
#include <type_traits>

namespace engine {

class World;

class Object {
public:
    Object() : _life(std::make_shared<char>(0)) {}
    virtual ~Object() = default;
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    // False once the engine has destroyed the object (its memory may still be there for a moment).
    bool IsAlive() const { return _life != nullptr; }

protected:
    // Ends the life of the object for every Ref; called once by the engine before the object goes.
    void EndLife() { _life.reset(); }

private:
    template <typename T>
    friend class Ref;
    friend class World;
    std::shared_ptr<char> _life;
};

template <typename T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* object) : _ptr(object) {
        if (object) _life = static_cast<const Object*>(object)->_life;
    }
    template <typename U, typename = std::enable_if_t<std::is_convertible_v<U*, T*>>>
    Ref(const Ref<U>& other) : _ptr(other.Get()) {
        if (_ptr) _life = static_cast<const Object*>(_ptr)->_life;
    }

    // The object, or nullptr once it has been destroyed.
    T* Get() const { return _life.expired() ? nullptr : _ptr; }
    T* operator->() const { return Get(); }
    T& operator*() const { return *Get(); }
    explicit operator bool() const { return Get() != nullptr; }
    void Reset() {
        _ptr = nullptr;
        _life.reset();
    }

    friend bool operator==(const Ref& a, const Ref& b) { return a.Get() == b.Get(); }
    friend bool operator==(const Ref& a, const T* b) { return a.Get() == b; }

private:
    T* _ptr = nullptr;
    std::weak_ptr<char> _life;
};

}  // namespace engine
