#pragma once

#include <memory>

namespace pugi {
class xml_node;
}

namespace tdl {

class CComponentContainer;

// One behaviour-carrying part of an object's state record. Every line-tracked snapshot of
// an object holds its own components, so a component must be cheap to clone and must not
// reach into other snapshots. A component belongs to at most one container, which deletes it.
class CComponent {
public:
    CComponent() = default;
    // A copy still names the source's container until a container takes it.
    CComponent(const CComponent&) = default;
    virtual ~CComponent() = default;

    // A new copy, handed back through `out`.
    virtual void Clone(std::unique_ptr<CComponent>& out) const = 0;
    // After a saved object was read: `components` is its "components" element.
    virtual bool AfterLoad(const pugi::xml_node& components);
    // Appends the component's element to `components`; nothing for unsaved components.
    virtual void SaveToData(pugi::xml_node& components) const;
    virtual void Update_First() {}
    virtual void Update() {}
    virtual void Update_Fixed() {}
    virtual bool UpdateInput() { return false; }
    virtual void RenderDebug() {}
    virtual void ExtraHook() {}
    virtual void Restore() {}
    virtual void Release() {}

    bool HasContainer() const { return _container != nullptr; }
    // The holding container; a failed check "_container" and null while none holds it.
    CComponentContainer* GetContainer() const;

protected:
    // Assigning a component of a class to another of that class changes its values only: it
    // stays in its container, and what its class showed of its last step still holds.
    CComponent& operator=(const CComponent&) { return *this; }

    // Whether a component loader was given its own element (`className`); a failed check
    // naming the comparison otherwise.
    static bool IsOwnElement(const pugi::xml_node& component_node, const char* className);

private:
    friend class CComponentContainer;

    // The frame's last step, after every object's update (an override may be public). This
    // empty one only runs for a component whose class has none, as no override can call a
    // private base: it marks the component, and the broadcasts pass it over from then on.
    virtual void Update_Last() { _noLastStep = true; }

    CComponentContainer* _container = nullptr;
    bool _noLastStep = false;
};

}  // namespace tdl
