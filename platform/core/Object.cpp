#include "platform/core/Object.h"

#include <atomic>

namespace cs {
namespace {
// Process-wide so objects of consecutive engines (tests) still order by creation.
std::atomic<uint64_t> nextCreation{1};
}  // namespace

Object::Object() : creation_(nextCreation++) {}
Object::Object(const Object&) : enable_shared_from_this(), creation_(nextCreation++) {}

}  // namespace cs
