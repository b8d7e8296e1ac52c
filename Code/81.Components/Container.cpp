#include "81.Components/Container.h"

#include <algorithm>
#include <array>

#include "90.Utility/Check/FailedCheck.h"
#include "90.Utility/Foundation/Prefetch.h"

namespace tdl {

namespace {

// The longest component list a broadcast takes without allocating.
constexpr std::size_t kStackListSize = 16;
// Room the index takes at once: most objects hold a few components (a glyph three), and
// growing one by one would reallocate at each of the first insertions.
constexpr std::size_t kIndexStartSize = 4;
// How much of each component a prefetch asks for: its first fields, where a component
// keeps what a frame reads of it (a transform's matrices for the frame start there).
constexpr std::size_t kComponentPrefetchBytes = 2 * kCacheLineBytes;

}  // namespace

CComponentContainer::CComponentContainer(const CComponentContainer& other) { *this = other; }

CComponentContainer& CComponentContainer::operator=(const CComponentContainer& other) {
    if (this == &other) return *this;
    for (const auto& entry : other._components) {
        std::unique_ptr<CComponent> clone;
        entry.second->Clone(clone);
        if (!clone) continue;
        clone->_container = nullptr;
        EmplaceComponent(clone);
    }
    _owner = other._owner;
    return *this;
}

CComponentContainer::CComponentContainer(CComponentContainer&& other) noexcept { *this = std::move(other); }

CComponentContainer& CComponentContainer::operator=(CComponentContainer&& other) noexcept {
    if (this == &other) return *this;
    _owner = other._owner;
    _components = std::move(other._components);
    _index = std::move(other._index);
    _heldBits = other._heldBits;
    other._components.clear();
    other._index.clear();
    other._heldBits = 0;
    for (const auto& entry : _components) entry.second->_container = this;
    return *this;
}

CComponentContainer::~CComponentContainer() = default;

CComponent* CComponentContainer::EmplaceComponent(std::unique_ptr<CComponent>& component) {
    if (!TDL_CHECK(component && !component->_container)) return nullptr;
    const CComponent& added = *component;
    std::unique_ptr<CComponent>& slot = _components[std::type_index(typeid(added))];
    if (slot && _broadcastDepth > 0) _replacedDuringBroadcast.push_back(std::move(slot));
    slot = std::move(component);
    slot->_container = this;
    CComponent* const emplaced = slot.get();
    // An insertion may reorder the table: the index is made again in the table's order, in
    // which the broadcasts go over it. The types listed already keep the hash they were
    // listed with: a type's hash reads its whole name, and every glyph of a text lists three
    // types one after another.
    std::array<IndexEntry, kStackListSize> listed;
    const std::size_t known = std::min(_index.size(), listed.size());
    std::copy_n(_index.begin(), known, listed.begin());
    _index.clear();
    _index.reserve(std::max(kIndexStartSize, _components.size()));
    _heldBits = 0;
    for (const auto& entry : _components) {
        const CComponent& held = *entry.second;
        const std::type_info& type = typeid(held);
        const auto end = listed.begin() + known;
        const auto before = std::find_if(listed.begin(), end, [&type](const IndexEntry& e) { return e.type == &type; });
        const auto hashLow = before != end ? before->hashLow : static_cast<std::uint32_t>(type.hash_code());
        _index.push_back({&type, entry.second.get(), hashLow, held._noLastStep});
        // The held bit depends on the hash modulo 64, which its low half keeps.
        _heldBits |= HeldBit(hashLow);
    }
    return emplaced;
}

CComponent* CComponentContainer::Search(const TypeKey& key) const {
    const std::type_info* const type = key.type;
    const auto hashLow = static_cast<std::uint32_t>(key.hash);
    for (std::size_t place = 0; place < _index.size(); ++place) {
        const IndexEntry& entry = _index[place];
        // The same type_info object nearly always; the names decide only where a type has
        // more, and only between types whose names hash alike.
        if (entry.type == type || (entry.hashLow == hashLow && *entry.type == *type)) {
            key.lastPlace.store(place, std::memory_order_relaxed);
            return entry.component;
        }
    }
    return nullptr;
}

void CComponentContainer::PrefetchLookUpFields() const {
    // The vtable pointer, the index and the held bits lie first.
    const auto* const start = reinterpret_cast<const char*>(this);
    PrefetchBytes(start, static_cast<std::size_t>(reinterpret_cast<const char*>(&_heldBits + 1) - start));
}

void CComponentContainer::PrefetchIndex() const { PrefetchBytes(_index.data(), _index.size() * sizeof(IndexEntry)); }

void CComponentContainer::PrefetchComponents() const {
    for (const IndexEntry& entry : _index) PrefetchBytes(entry.component, kComponentPrefetchBytes);
}

void CComponentContainer::ReportMissingComponent() { TDL_CHECK_AS_IN(false, "false", "GetComponent"); }

template <class Step, class Listed>
void CComponentContainer::Broadcast(Step step, Listed listed) {
    // Objects hold a handful of components and are stepped several times a frame: their
    // list lives on the stack unless it is long, left unset as only the entries listed are read.
    std::array<CComponent*, kStackListSize> stackList;
    std::vector<CComponent*> heapList;
    const std::size_t size = _index.size();
    if (size > stackList.size()) heapList.resize(size);
    CComponent** list = size > stackList.size() ? heapList.data() : stackList.data();
    std::size_t count = 0;
    // The index, side by side, in the table's order: the table's nodes lie scattered.
    for (IndexEntry& entry : _index) {
        if (listed(entry)) list[count++] = entry.component;
    }
    ++_broadcastDepth;
    for (std::size_t i = 0; i < count; ++i) step(*list[i]);
    if (--_broadcastDepth == 0) _replacedDuringBroadcast.clear();
}

void CComponentContainer::Broadcast_Update_First() {
    Broadcast([](CComponent& c) { c.Update_First(); });
}

void CComponentContainer::Broadcast_Update() {
    Broadcast([](CComponent& c) {
        c.Update();
        c.UpdateInput();
    });
}

void CComponentContainer::Broadcast_Update_Last() {
    // Most components have no last step: once one showed it has none, it is not asked again,
    // and once its entry took that over, the component is not even read (every object's
    // components lie in as many scattered allocations, each a cache miss a frame).
    Broadcast([](CComponent& c) { c.Update_Last(); },
              [](IndexEntry& entry) {
                  entry.noLastStep = entry.noLastStep || entry.component->_noLastStep;
                  return !entry.noLastStep;
              });
}

void CComponentContainer::Broadcast_Update_Fixed() {
    Broadcast([](CComponent& c) { c.Update_Fixed(); });
}

void CComponentContainer::Broadcast_Restore() {
    Broadcast([](CComponent& c) { c.Restore(); });
}

void CComponentContainer::Broadcast_Release() {
    Broadcast([](CComponent& c) { c.Release(); });
}

}  // namespace tdl
