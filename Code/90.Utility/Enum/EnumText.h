#pragma once

#include <concepts>
#include <cstdint>
#include <iosfwd>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>

namespace tdl {

// One named value of an enum, for its printer.
struct EnumName {
    std::int64_t value;
    std::string_view name;
};

// The name of `value`; empty when it has none.
std::string_view FindEnumName(std::span<const EnumName> names, std::int64_t value);

// "Type::name", or "Type(number)" for a value that has no name (one read from a save, say),
// so that no value prints as nothing or as raw bytes.
std::string EnumText(std::string_view type, std::span<const EnumName> names, std::int64_t value);

void WriteEnumText(std::ostream* os, const std::string& text);

// The test framework's printer for every engine enum that has a ToString: failures print the
// value's name. Found by argument-dependent lookup; a nested namespace brings it in with a
// using-declaration.
template <class E>
requires std::is_enum_v<E> && requires(E e) {
    { ToString(e) } -> std::same_as<std::string>;
}
void PrintTo(const E& value, std::ostream* os) { WriteEnumText(os, ToString(value)); }

}  // namespace tdl
