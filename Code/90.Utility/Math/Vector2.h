#pragma once

namespace pugi {
class xml_node;
}

namespace tdl::CoreMath {

// A position, size or offset in two dimensions; instantiated for int and float.
template <class T>
struct Vector2 {
    T x{};
    T y{};

    constexpr Vector2() = default;
    constexpr Vector2(T x_, T y_) : x(x_), y(y_) {}
    // A zero vector, then LoadFromData.
    explicit Vector2(pugi::xml_node node);

    // Reads the attributes "x" and "y" (a missing one reads as 0).
    void LoadFromData(pugi::xml_node node);
    // Appends the attributes "x" and "y".
    void SaveToData(pugi::xml_node node) const;

    friend constexpr bool operator==(const Vector2&, const Vector2&) = default;
};

extern template struct Vector2<int>;
extern template struct Vector2<float>;

}  // namespace tdl::CoreMath
