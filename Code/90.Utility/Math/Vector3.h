#pragma once

namespace pugi {
class xml_node;
}

namespace tdl::CoreMath {

// A position, size or offset in three dimensions; instantiated for int, float and bool
// (one flag per axis).
template <class T>
struct Vector3 {
    T x{};
    T y{};
    T z{};

    constexpr Vector3() = default;
    constexpr Vector3(T x_, T y_, T z_) : x(x_), y(y_), z(z_) {}
    // A zero vector, then LoadFromData.
    explicit Vector3(pugi::xml_node node);

    // Reads the attributes "x", "y" and "z" (a missing one reads as 0).
    void LoadFromData(pugi::xml_node node);
    // Appends the attributes "x", "y" and "z".
    void SaveToData(pugi::xml_node node) const;

    friend constexpr bool operator==(const Vector3&, const Vector3&) = default;
};

extern template struct Vector3<int>;
extern template struct Vector3<float>;
extern template struct Vector3<bool>;

}  // namespace tdl::CoreMath
