// Components: named objects that own other components and free them with themselves, the
// last created first.
#pragma once

#include "platform/Types.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

class TComponent : public TObject {
public:
    explicit TComponent(TComponent* AOwner);
    ~TComponent() override;
    TComponent(const TComponent&) = delete;
    TComponent& operator=(const TComponent&) = delete;

    const std::string& Name() const { return FName; }
    void SetName(std::string name) { FName = std::move(name); }
    std::int32_t Tag() const { return FTag; }
    void SetTag(std::int32_t tag) { FTag = tag; }

    const std::vector<TComponent*>& Components() const { return FComponents; }
    int ComponentCount() const { return static_cast<int>(FComponents.size()); }
    TComponent* FindComponent(std::string_view name) const;

    // True while the component lives in a form designer; never set in the running program.
    bool Designing() const { return FDesigning; }
    void SetDesigning(bool designing) { FDesigning = designing; }

    // Frees every owned component, the last created first.
    void DestroyComponents();

    // Runs once the most derived constructor has finished (creation events hang here).
    virtual void AfterConstruction() {}

private:
    void InsertComponent(TComponent* component);
    void RemoveComponent(TComponent* component);

    TComponent* FOwner = nullptr;
    std::string FName;
    std::int32_t FTag = 0;
    bool FDesigning = false;
    std::vector<TComponent*> FComponents;
};

// Creates a component of type T owned by owner, with its name set.
template <class T, class... Args> T* Make(TComponent* owner, std::string name, Args&&... args) {
    auto* c = new T(owner, std::forward<Args>(args)...);
    c->SetName(std::move(name));
    return c;
}

} // namespace platform
