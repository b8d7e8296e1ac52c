/*
 * Builds, copies, compares, reads and replaces the value of a script variable. A value sits in a
 * shared token, so copying goes through CopyOfValue, and the setters swap in a new token instead
 * of writing into the old one. Accessors report a missing or mismatched token through the check
 * macros and then carry on with a fallback result.
 */
#include "88.Managers/VarParserMgr/VNVar.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>

#include "89.Misc/HelperNumbers.h"
#include "89.Misc/HelperText.h"
#include "90.Utility/Check/FailedCheck.h"
#include "90.Utility/ScriptSide/ScriptSide.h"

namespace tdl {

namespace {
// The condition text GetBool and SetFromBool hand to the check; the test they run is IsBool().
constexpr const char* kBoolCheck =
    "value && (value->type == Calc::TokenType::BTRUE || value->type == Calc::TokenType::BFALSE)";

constexpr EnumName kRangeNames[] = {
    {0, "TEMP_LOCAL"}, {1, "TEMP_GLOBAL"}, {2, "DATA"}, {3, "GLOBAL"}, {4, "SYSTEM"}, {5, "SYSTEM_NON_MODIFIABLE"},
};
}  // namespace

tstring GetVNVarRangeString(VNVarRange range) {
    const std::string_view name = FindEnumName(kRangeNames, static_cast<std::int64_t>(range));
    if (name.empty()) {
        TDL_CHECK(false);
        return L"undefined";
    }
    // Widens character by character, which is enough because the names in the table are plain
    // ASCII.
    return tstring(name.begin(), name.end());
}

std::string ToString(VNVarRange value) { return EnumText("VNVarRange", kRangeNames, static_cast<std::int64_t>(value)); }

bool IsValidVarName(const tstring& name) {
    if (name.empty()) return false;
    if (ScriptSide::Installed().IsObjectTypeKeyword(name)) return false;
    // Only the first character is tested, so "2x" is refused while "x2" passes this step.
    if (NHelper::checkStringIsNumber(name.substr(0, 1))) return false;
    if (NHelper::checkStringIsBool(name)) return false;
    for (const wchar_t c : name) {
        if (c == L'.' || c == L'/' || c == L'*' || c == L'&' || NHelper::isSpaceChar(c)) return false;
    }
    return true;
}

VNVar::VNVar() : value(Calc::Token::MakeUndefined()) {}

VNVar::VNVar(bool b, VNVarRange r) : range(r), value(std::make_shared<Calc::Token>(b)) {}

// Widening keeps the float's rounding: 0.1f is stored as about 0.100000001490116, not 0.1.
VNVar::VNVar(float x, VNVarRange r) : range(r), value(std::make_shared<Calc::Token>(static_cast<double>(x))) {}

VNVar::VNVar(tstring s, VNVarRange r) : range(r), value(std::make_shared<Calc::Token>(std::move(s))) {}

VNVar::VNVar(VNVarRange r, std::shared_ptr<Calc::Token> v) : range(r), value(std::move(v)) {}

// A source without a value yields an undefined token, so the copy still has one; its created_at
// then stays empty.
VNVar::VNVar(const VNVar& other) : range(other.range) {
    if (TDL_CHECK(other.value)) {
        value = CopyOfValue(other.value);
        created_at = other.created_at;
    } else {
        value = Calc::Token::MakeUndefined();
    }
}

VNVar& VNVar::operator=(const VNVar& other) {
    range = other.range;
    // Reported as "operator =", the name the log has always shown for it.
    if (!TDL_CHECK_AS_IN(static_cast<bool>(other.value), "other.value", "operator =")) return *this;
    // Self-assignment skips the copy, so the variable keeps the very token that others may share.
    if (this != &other) {
        value = CopyOfValue(other.value);
        created_at = other.created_at;
    }
    return *this;
}

// A missing token on either side makes the result false, even when a variable is compared with
// itself.
bool VNVar::operator==(const VNVar& other) const {
    if (!TDL_CHECK_AS_IN(value && other.value, "value && other.value", "operator ==")) return false;
    return range == other.range && value->Equals(*other.value);
}

// After a failed check the answer is false, the same as for a real BFALSE.
bool VNVar::GetBool() const {
    TDL_CHECK_AS(value && value->IsBool(), kBoolCheck);
    return value && value->type == Calc::TokenType::BTRUE;
}

double VNVar::GetNumber() const { return TDL_CHECK(value && value->IsNumber()) ? value->number : 0.0; }

tstring VNVar::GetString() const { return TDL_CHECK(value) ? value->GetText() : tstring(); }

bool VNVar::SetFromBool(bool b) {
    const bool ok = TDL_CHECK_AS(value && value->IsBool(), kBoolCheck);
    if (ok) value = std::make_shared<Calc::Token>(b);
    return ok;
}

// Like the other setters, this leaves range and created_at untouched.
bool VNVar::SetFromNum(float x) {
    const bool ok = TDL_CHECK(value && value->IsNumber());
    if (ok) value = std::make_shared<Calc::Token>(static_cast<double>(x));
    return ok;
}

bool VNVar::SetFromString(tstring s) {
    const bool ok = TDL_CHECK(value && value->type == Calc::TokenType::STRING);
    if (ok) value = std::make_shared<Calc::Token>(std::move(s));
    return ok;
}

}  // namespace tdl
