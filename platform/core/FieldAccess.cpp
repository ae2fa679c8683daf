/*
 * Turns a component's own field enumeration into plain callbacks. A component's fields() calls the
 * visit overload for each field's type; the adapter wraps the field's address in a FieldRef and
 * passes it on with its name. Lookup by name is a filter over that same walk.
 */
#include "platform/core/FieldAccess.h"

#include "platform/core/Component.h"

namespace cs {
namespace {

class Adapter final : public FieldVisitor {
public:
    explicit Adapter(const std::function<void(const char*, FieldRef)>& fn) : fn_(fn) {}
    void visit(const char* n, int32_t& v) override { fn_(n, &v); }
    void visit(const char* n, float& v) override { fn_(n, &v); }
    void visit(const char* n, bool& v) override { fn_(n, &v); }
    void visit(const char* n, std::string& v) override { fn_(n, &v); }
    void visit(const char* n, Vec3& v) override { fn_(n, &v); }
    void visit(const char* n, std::vector<int32_t>& v) override { fn_(n, &v); }
    void visit(const char* n, std::vector<float>& v) override { fn_(n, &v); }
    void visit(const char* n, std::vector<std::string>& v) override { fn_(n, &v); }
    void visit(const char* n, RefSlot& v) override { fn_(n, &v); }
    void visit(const char* n, RefListSlot& v) override { fn_(n, &v); }

private:
    // A reference, not a copy, so the callable must outlive the adapter; forEachField keeps the
    // adapter on the stack for one walk.
    const std::function<void(const char*, FieldRef)>& fn_;
};

}  // namespace

void forEachField(Component& c, const std::function<void(const char*, FieldRef)>& fn) {
    Adapter adapter(fn);
    c.fields(adapter);
}

bool withField(Component& c, std::string_view name, const std::function<void(FieldRef)>& fn) {
    bool found = false;
    forEachField(c, [&](const char* n, FieldRef f) {
        // The walk cannot be stopped early, so later fields are skipped here; with duplicate names
        // the first wins.
        if (found || name != n) return;
        found = true;
        fn(f);
    });
    return found;
}

}  // namespace cs
