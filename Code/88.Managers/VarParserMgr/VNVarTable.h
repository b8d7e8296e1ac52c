#pragma once

#include <cstddef>
#include <initializer_list>
#include <unordered_map>
#include <utility>
#include <vector>

#include "88.Managers/VarParserMgr/VNVar.h"
#include "90.Utility/Foundation/LookupGeneration.h"
#include "90.Utility/tstring.h"

namespace tdl {

// Variables by name in the order a document lists them.
using VNVarList = std::vector<std::pair<tstring, VNVar>>;

// A table of script variables by name. Look-ups may keep a pointer to an entry across
// evaluations: entries stay where they are while the table grows, and every operation that
// could take an entry away or leave a pointer with another table (erase, clear, assignment,
// a move, swap, destruction) bumps the LookupGeneration, which tells such a look-up to look
// again. Insertion does not: no cache remembers a name it did not find.
class VNVarTable {
    using Map = std::unordered_map<tstring, VNVar>;

public:
    using value_type = Map::value_type;
    using iterator = Map::iterator;
    using const_iterator = Map::const_iterator;

    VNVarTable() = default;
    VNVarTable(std::initializer_list<value_type> entries) : _map(entries) {}
    VNVarTable(const VNVarTable& other) = default;
    VNVarTable(VNVarTable&& other) noexcept;
    VNVarTable& operator=(const VNVarTable& other);
    VNVarTable& operator=(VNVarTable&& other) noexcept;
    ~VNVarTable();

    iterator begin() { return _map.begin(); }
    iterator end() { return _map.end(); }
    const_iterator begin() const { return _map.begin(); }
    const_iterator end() const { return _map.end(); }
    std::size_t size() const { return _map.size(); }
    bool empty() const { return _map.empty(); }
    // Room for `count` entries, so that a loader filling the table rehashes it once.
    void reserve(std::size_t count) { _map.reserve(count); }

    iterator find(const tstring& name) { return _map.find(name); }
    const_iterator find(const tstring& name) const { return _map.find(name); }
    std::size_t count(const tstring& name) const { return _map.count(name); }
    bool contains(const tstring& name) const { return _map.contains(name); }
    const VNVar& at(const tstring& name) const { return _map.at(name); }
    VNVar& operator[](const tstring& name) { return _map[name]; }
    template <class... Args>
    std::pair<iterator, bool> emplace(Args&&... args) {
        return _map.emplace(std::forward<Args>(args)...);
    }
    // An entry already there keeps its place and takes the new value.
    std::pair<iterator, bool> insert_or_assign(const tstring& name, const VNVar& var) {
        return _map.insert_or_assign(name, var);
    }

    std::size_t erase(const tstring& name);
    iterator erase(const_iterator at);
    void clear();

    bool operator==(const VNVarTable& other) const = default;

private:
    Map _map;
};

}  // namespace tdl
