#pragma once

#include <cstdint>
#include <memory>

namespace cs {

// Base of scene objects and components: a creation number and a liveness flag. Destroyed
// objects stay in memory while something refers to them, so their fields stay readable.
class Object : public std::enable_shared_from_this<Object> {
public:
    Object();
    Object(const Object&);
    Object& operator=(const Object&) = delete;
    virtual ~Object() = default;

    uint64_t creationNumber() const { return creation_; }
    bool alive() const { return !destroyed_; }

protected:
    void markDestroyed() { destroyed_ = true; }

private:
    uint64_t creation_;
    bool destroyed_ = false;
};

}  // namespace cs
