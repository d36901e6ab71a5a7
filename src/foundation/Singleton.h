#pragma once
// One plain object of type T for the whole life of the process, created on first use and never
// destroyed, so it outlives every scene load. T derives from Singleton<T> and has a public
// parameterless constructor. Main thread only; first use is not guarded against other threads.

namespace Mornel {

template <typename T>
class Singleton {
public:
    Singleton(const Singleton&) = delete;
    Singleton& operator=(const Singleton&) = delete;

    // The unique instance, created on the first call.
    static T& Get() {
        if (!_instance) _instance = new T();
        return *_instance;
    }
    // Same as Get().
    static T& Instance() { return Get(); }

protected:
    Singleton() = default;
    ~Singleton() = default;

private:
    // Never deleted: the instance lives until the process ends.
    static inline T* _instance = nullptr;
};

}  // namespace Mornel
