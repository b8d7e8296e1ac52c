#pragma once

#include <cstdint>

namespace tdl {

class VNVar;
class VNVarTable;

// Where a name of a compiled expression was last found in the user table: the entry stands
// for the name for as long as the table looked up is the same one and the LookupGeneration
// has not moved on since (no entry has gone away meanwhile). Empty until the first read.
struct VariableSlot {
    std::uint64_t generation = 0;
    const VNVarTable* table = nullptr;
    VNVar* var = nullptr;
};

}  // namespace tdl
