#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "88.Managers/VarParserMgr/SharedText.h"
#include "88.Managers/VarParserMgr/Token.h"
#include "90.Utility/Enum/EnumText.h"
#include "90.Utility/tstring.h"

namespace pugi {
class xml_node;
}

namespace tdl {

// Which table holds a variable and how long it lives; the numbers are saved.
enum class VNVarRange : std::uint8_t {
    TEMP_LOCAL = 0,
    TEMP_GLOBAL = 1,
    DATA = 2,
    GLOBAL = 3,
    SYSTEM = 4,
    SYSTEM_NON_MODIFIABLE = 5,
};

// "VNVarRange::SYSTEM"; a number without a name prints as "VNVarRange(6)".
std::string ToString(VNVarRange value);

// "TEMP_LOCAL", ...; "undefined" (after a failed check) for any other value.
tstring GetVNVarRangeString(VNVarRange range);

// Whether a name may name a script variable.
bool IsValidVarName(const tstring& name);

// A script variable: its value, shared with every expression that reads it, its range and
// the script location of its last write. Copying a variable copies its value deeply, save
// its long texts (its own, its lists' and its hash maps'), which nothing changes in place
// and the copy shares.
class VNVar {
public:
    VNVarRange range = VNVarRange::TEMP_LOCAL;
    std::shared_ptr<Calc::Token> value;
    tstring created_at;

    VNVar();
    VNVar(bool b, VNVarRange r);
    VNVar(float x, VNVarRange r);
    VNVar(tstring s, VNVarRange r);
    VNVar(const wchar_t*, VNVarRange) = delete;
    // Takes the value as it is, without a token of its own: a loader that makes its variables
    // in place starts them with none and reads the value in at once.
    VNVar(VNVarRange r, std::shared_ptr<Calc::Token> v);
    VNVar(const VNVar& other);
    VNVar& operator=(const VNVar& other);
    // Range and value; created_at is not compared.
    bool operator==(const VNVar& other) const;

    bool GetBool() const;
    double GetNumber() const;
    tstring GetString() const;

    // Each installs a new token, and only over a value of the same kind; the old token is
    // left as it was for whoever still holds it.
    bool SetFromBool(bool b);
    bool SetFromNum(float x);
    bool SetFromString(tstring s);

    // Appends a `vnvar` element for this variable under `parent`.
    [[nodiscard]] bool SaveObjToData(pugi::xml_node& parent, const tstring& name) const;
    // The variable a `vnvar` element holds; the default variable when it cannot be read.
    static VNVar CreateFromData(const pugi::xml_node& node);
    // Takes the variable a `vnvar` element holds; false, leaving this as it was, when the
    // element is no `vnvar`, has no `value` or a value that does not read back (whose own
    // checks say why). A load that refuses a slot for such a variable reads each one once
    // with this.
    bool ReadFromData(const pugi::xml_node& node);
};

// One `value` element for a token (and its contents) under `parent`.
bool save_value_to_data_dfs(const std::shared_ptr<Calc::Token>& token, pugi::xml_node& parent);
// The token a `value` element holds, or none when it cannot be read.
std::shared_ptr<Calc::Token> create_value_from_data_dfs(const pugi::xml_node& node);

}  // namespace tdl
