/*
 * Holds the table operations that can invalidate a kept entry pointer; each bumps the
 * LookupGeneration before it changes the map.
 */
#include "88.Managers/VarParserMgr/VNVarTable.h"

namespace tdl {

// std::swap runs through this and move assignment, so it bumps as well.
VNVarTable::VNVarTable(VNVarTable&& other) noexcept : _map(std::move(other._map)) { LookupGeneration::Bump(); }

VNVarTable& VNVarTable::operator=(const VNVarTable& other) {
    LookupGeneration::Bump();
    _map = other._map;
    return *this;
}

VNVarTable& VNVarTable::operator=(VNVarTable&& other) noexcept {
    LookupGeneration::Bump();
    _map = std::move(other._map);
    return *this;
}

VNVarTable::~VNVarTable() { LookupGeneration::Bump(); }

// Bumps even when the name is absent and 0 is returned.
std::size_t VNVarTable::erase(const tstring& name) {
    LookupGeneration::Bump();
    return _map.erase(name);
}

VNVarTable::iterator VNVarTable::erase(const_iterator at) {
    LookupGeneration::Bump();
    return _map.erase(at);
}

void VNVarTable::clear() {
    LookupGeneration::Bump();
    _map.clear();
}

}  // namespace tdl
