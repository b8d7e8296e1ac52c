#pragma once

#include <cstdint>

#include "88.Managers/VarParserMgr/VNVarTable.h"

namespace tdl {

// The system variables that steer text reading, which the reading loop and the read-line
// tracker ask for on every line. Each is looked up by name at its first use and then kept,
// with the table it is in, for as long as the table stays the line's and LookupGeneration
// stays: no entry can have gone, nor can a name have come to mean another entry, meanwhile.
class TextReadingVars {
public:
    // Starts a line on the user table `vars`: what was kept for another table, or before
    // the generation moved, is dropped.
    void Use(VNVarTable& vars);

    // The entries of the table given to Use, created when missing as operator[] creates them.
    VNVar& NormalForce() { return Get(_normalForce, kNormalForce); }
    VNVar& ReadVersion() { return Get(_readVersion, kReadVersion); }
    VNVar& SkipOn() { return Get(_skipOn, kSkipOn); }
    VNVar& AutoOn() { return Get(_autoOn, kAutoOn); }
    // The skip entry without creating it; null when the table has none.
    VNVar* FindSkipOn();

private:
    static const tstring kNormalForce;
    static const tstring kReadVersion;
    static const tstring kSkipOn;
    static const tstring kAutoOn;

    VNVar& Get(VNVar*& held, const tstring& name);

    VNVarTable* _vars = nullptr;
    std::uint64_t _generation = 0;
    VNVar* _normalForce = nullptr;
    VNVar* _readVersion = nullptr;
    VNVar* _skipOn = nullptr;
    VNVar* _autoOn = nullptr;
};

}  // namespace tdl
