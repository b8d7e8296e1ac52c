#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <typeindex>
#include <typeinfo>
#include <unordered_map>
#include <utility>
#include <vector>

#include "81.Components/Component.h"
#include "Platform/Memory/ProcessState.h"

namespace tdl {

class NObj;

// What GetComponent answers for a missing component of type T, held by the process state.
template <class T>
struct MissingComponentStandIn {
    std::unique_ptr<T> component;
};

// The components of one object state record, at most one per exact type. Copying a
// container clones every component, so two line entries of an object never share one.
class CComponentContainer {
public:
    using Table = std::unordered_map<std::type_index, std::unique_ptr<CComponent>>;

    CComponentContainer() = default;
    CComponentContainer(const CComponentContainer& other);
    // Clones the source's components into this one, replacing those of the same types and
    // keeping the others; the owner is the source's.
    CComponentContainer& operator=(const CComponentContainer& other);
    CComponentContainer(CComponentContainer&& other) noexcept;
    CComponentContainer& operator=(CComponentContainer&& other) noexcept;
    virtual ~CComponentContainer();

    // Takes a free component (the caller's holder is emptied) and answers it; a component
    // of the same type is replaced and deleted. An empty or held component is a failed
    // check: nothing changes and the answer is null.
    CComponent* EmplaceComponent(std::unique_ptr<CComponent>& component);

    template <class T, class... Args>
    T* EmplaceComponent(Args&&... args) {
        std::unique_ptr<CComponent> component = std::make_unique<T>(std::forward<Args>(args)...);
        return static_cast<T*>(EmplaceComponent(component));
    }

    // The component of exactly type T. A missing one is a failed check "false"; the answer
    // is then a stand-in that belongs to no object and lives until the next such miss.
    template <class T>
    T& GetComponent() {
        if (CComponent* found = Find(TypeKey::Of<T>())) return static_cast<T&>(*found);
        std::unique_ptr<T>& standIn = platform::ProcessState::Get<MissingComponentStandIn<T>>().component;
        ReportMissingComponent();
        standIn = std::make_unique<T>();
        return *standIn;
    }

    // The component of exactly type T; null, without a report, when there is none.
    template <class T>
    T* FindComponent() const {
        return static_cast<T*>(Find(TypeKey::Of<T>()));
    }

    template <class T>
    bool HasComponent() const {
        return Find(TypeKey::Of<T>()) != nullptr;
    }

    // Ask the memory ahead, changing nothing: for the fields a look-up reads here; for the
    // component index; for the components it points to (where each keeps what a frame reads).
    void PrefetchLookUpFields() const;
    void PrefetchIndex() const;
    void PrefetchComponents() const;

    NObj* GetOwnerObj() const { return _owner; }
    void SetOwnerObj(NObj* owner) { _owner = owner; }
    const Table& GetComponents() const { return _components; }

    void Broadcast_Update_First();
    // Each component's Update and then its UpdateInput, before the next component.
    void Broadcast_Update();
    void Broadcast_Update_Last();
    void Broadcast_Update_Fixed();
    void Broadcast_Restore();
    void Broadcast_Release();

private:
    // The bit of `_heldBits` that types of this name hash set.
    static constexpr std::uint64_t HeldBit(std::size_t hash) { return std::uint64_t{1} << (hash % 64); }

    // A type as look-ups ask for it, one per type: its name's hash, so that a look-up that
    // misses compares type names only where the hashes agree; and where the type was found
    // last. Objects of one kind list their components in one order, so the next container
    // asked most often holds the type at that place too.
    struct TypeKey {
        const std::type_info* type;
        std::size_t hash;
        std::uint64_t heldBit;
        // A guess, checked before use; relaxed, as any thread's latest guess will do.
        mutable std::atomic<std::size_t> lastPlace{0};

        explicit TypeKey(const std::type_info& of) : type(&of), hash(of.hash_code()), heldBit(HeldBit(hash)) {}

        template <class T>
        static const TypeKey& Of() {
            static const TypeKey key(typeid(T));
            return key;
        }
    };

    // Tries the type's last place here, where look-ups nearly always find it; searches only
    // when a type of its name's hash is held.
    CComponent* Find(const TypeKey& key) const {
        const std::size_t guess = key.lastPlace.load(std::memory_order_relaxed);
        if (guess < _index.size() && _index[guess].type == key.type) return _index[guess].component;
        if ((_heldBits & key.heldBit) == 0) return nullptr;
        return Search(key);
    }
    CComponent* Search(const TypeKey& key) const;
    static void ReportMissingComponent();
    // Where Find looks: the table's components by type, side by side. Renderers ask for
    // several components of every object each frame, and a short run of neighbours answers
    // that faster than the table's scattered nodes.
    struct IndexEntry {
        const std::type_info* type;
        CComponent* component;
        // The low half of the type name's hash, which tells most other types apart without
        // comparing names.
        std::uint32_t hashLow;
        // The component's class has no last step, as the component showed once: the last
        // broadcast then passes it over without reading the component at all.
        bool noLastStep;
    };

    struct Every {
        bool operator()(IndexEntry&) const { return true; }
    };
    // Calls `step` on every component listed when the broadcast starts whose entry `listed`
    // takes. A component that a step replaces is kept until the outermost broadcast ends.
    template <class Step, class Listed = Every>
    void Broadcast(Step step, Listed listed = {});

    // What look-ups read first, beside the vtable pointer.
    std::vector<IndexEntry> _index;
    // The held types' bits (HeldBit): a look-up of a type whose bit is clear misses at once.
    std::uint64_t _heldBits = 0;
    NObj* _owner = nullptr;
    Table _components;
    int _broadcastDepth = 0;
    std::vector<std::unique_ptr<CComponent>> _replacedDuringBroadcast;
};

}  // namespace tdl
