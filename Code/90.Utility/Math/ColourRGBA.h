#pragma once

namespace pugi {
class xml_node;
}

namespace tdl::CoreMath {

// A colour with alpha, each channel a float on the scale 0 to 255 (alpha 255 is opaque).
// Channels are never clamped or rounded: tweens and sums may pass through values outside
// the scale, and they are stored, converted and saved as they are.
struct Colour {
    float r = 255.f;
    float g = 255.f;
    float b = 255.f;
    float a = 255.f;

    // Opaque white.
    constexpr Colour() = default;
    constexpr Colour(float r_, float g_, float b_, float a_) : r(r_), g(g_), b(b_), a(a_) {}
    // Opaque white, then LoadFromData.
    explicit Colour(pugi::xml_node node);

    // Reads the attributes "r", "g", "b" and "a"; a missing one reads as 0, so an element
    // without "a" gives a fully transparent colour.
    void LoadFromData(pugi::xml_node node);
    // Appends the attributes "r", "g", "b" and "a".
    void SaveToData(pugi::xml_node node) const;

    // Exact comparison: users skip updates that change nothing.
    friend constexpr bool operator==(const Colour&, const Colour&) = default;

    static const Colour Black;
    static const Colour White;
};

inline constexpr Colour Colour::Black{0.f, 0.f, 0.f, 255.f};
inline constexpr Colour Colour::White{255.f, 255.f, 255.f, 255.f};

}  // namespace tdl::CoreMath
