// The root of everything a scene holds, and the weak reference to it that the
// rest of the program keeps: a reference reads as none once its target is gone.
#pragma once

#include <memory>

namespace gw {

class Object {
public:
    Object() : handle_(std::make_shared<Object*>(this)) {}
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;
    virtual ~Object() { *handle_ = nullptr; }

    // The shared cell that weak references hold; it is cleared on destruction.
    const std::shared_ptr<Object*>& handle() const { return handle_; }

private:
    friend class Context;
    // Weak references read none from here on, before the object is freed (a
    // batch of destructions frees its objects together at its end).
    void expire() { *handle_ = nullptr; }

    std::shared_ptr<Object*> handle_;
};

// Weak reference to an object of type T (a GameObject or a component).
template <class T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* target) : cell_(target ? static_cast<const Object*>(target)->handle() : nullptr) {}

    T* get() const { return cell_ && *cell_ ? static_cast<T*>(*cell_) : nullptr; }
    T* operator->() const { return get(); }
    T& operator*() const { return *get(); }
    explicit operator bool() const { return get() != nullptr; }
    bool operator==(const Ref& other) const { return get() == other.get(); }
    bool operator==(const T* other) const { return get() == other; }
    void reset() { cell_.reset(); }

private:
    std::shared_ptr<Object*> cell_;
};

} // namespace gw
