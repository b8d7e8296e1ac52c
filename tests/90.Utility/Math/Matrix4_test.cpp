/*
 * Compares Matrix4 products with those of glm on the same random input, bit for bit. Values draws
 * sixteen floats, which go both to Matrix4 and through Glm to a glm matrix, and SameBits compares
 * the results. Separate tests cover infinity and NaN, where bits are not compared, and the order
 * in which a product applies its two matrices.
 */
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstring>
#include <glm/gtc/type_ptr.hpp>
#include <glm/mat4x4.hpp>
#include <limits>
#include <random>
#include <string>

#include "90.Utility/Math/Matrix4.h"

namespace tdl::CoreMath {
namespace {

// Products must come out as glm's to the last bit: the drawing code mixes both, and equal
// depths and edges must stay equal whichever way they were worked out. Values of very
// different sizes make any change in the order of the sums show in the low bits.
std::array<float, 16> Values(std::mt19937& random, int spread) {
    std::uniform_real_distribution<float> mantissa(-1.f, 1.f);
    std::uniform_int_distribution<int> exponent(-spread, spread);
    std::array<float, 16> values{};
    // Each value is a number between -1 and 1 times a power of two, so a spread of 12 scales by
    // anything from 1/4096 to 4096. The two draws may happen in either order, which does no harm
    // because both libraries get the same finished array.
    for (float& value : values) value = std::ldexp(mantissa(random), exponent(random));
    return values;
}

glm::mat4 Glm(const std::array<float, 16>& values) { return glm::make_mat4(values.data()); }

template <std::size_t N>
bool SameBits(const float* a, const float* b) {
    // Unlike ==, comparing bytes tells 0 from -0.
    return std::memcmp(a, b, N * sizeof(float)) == 0;
}

struct ProductCase {
    const char* name;
    unsigned seed;
    int spread;  // powers of two either side of 1
};

const ProductCase kProductCases[] = {
    {"SimilarSizes", 1, 0},
    {"MixedSizes", 2, 12},
    {"FarApartSizes", 3, 40},
};

class Matrix4Product : public testing::TestWithParam<ProductCase> {};

TEST_P(Matrix4Product, IsGlmsToTheLastBit) {
    // A fixed seed gives the same numbers on each run, so a failing round can be repeated.
    std::mt19937 random(GetParam().seed);
    for (int round = 0; round < 200; ++round) {
        const auto a = Values(random, GetParam().spread);
        const auto b = Values(random, GetParam().spread);
        const Matrix4 product = Matrix4(a) * Matrix4(b);
        const glm::mat4 expected = Glm(a) * Glm(b);
        ASSERT_TRUE(SameBits<16>(product.Data().data(), glm::value_ptr(expected))) << "round " << round;

        const auto v = Values(random, GetParam().spread);
        const Vector4 moved = Matrix4(a) * Vector4{v[0], v[1], v[2], v[3]};
        const glm::vec4 expectedMoved = Glm(a) * glm::vec4(v[0], v[1], v[2], v[3]);
        // Copied member by member, so the test does not depend on how Vector4 lies in memory.
        const float got[] = {moved.x, moved.y, moved.z, moved.w};
        ASSERT_TRUE(SameBits<4>(got, glm::value_ptr(expectedMoved))) << "round " << round;
    }
}

// The case name becomes part of the test name, where GoogleTest allows only letters, digits and
// underscores.
INSTANTIATE_TEST_SUITE_P(Cases, Matrix4Product, testing::ValuesIn(kProductCases),
                         [](const testing::TestParamInfo<ProductCase>& info) { return std::string(info.param.name); });

TEST(Matrix4, ProductsCarryInfinityAndNaNAsGlmDoes) {
    std::array<float, 16> a{};
    // Infinity times zero is NaN, so multiplying by the identity still puts NaN in the rest of row
    // 0. A product that skipped zero factors would leave zeros there.
    a[0] = std::numeric_limits<float>::infinity();
    a[5] = 1.f;
    a[10] = std::numeric_limits<float>::quiet_NaN();
    a[15] = 1.f;
    const Matrix4 product = Matrix4(a) * Matrix4();
    const glm::mat4 expected = Glm(a) * glm::mat4(1.f);
    for (int column = 0; column < 4; ++column) {
        for (int row = 0; row < 4; ++row) {
            const float got = product.At(column, row);
            const float want = expected[column][row];
            // NaN is not equal to itself, so it is tested separately.
            EXPECT_TRUE(std::isnan(want) ? std::isnan(got) : got == want) << column << ", " << row;
        }
    }
}

TEST(Matrix4, ProductsApplyTheRightHandMatrixFirst) {
    const Matrix4 moveThenScale = Matrix4::Scaling({2.f, 3.f, 1.f}) * Matrix4::Translation({1.f, 1.f, 0.f});
    // The origin moves to (1, 1, 0) and is then scaled to (2, 3, 0). In the other order it would
    // end at (1, 1, 0).
    EXPECT_EQ(moveThenScale.TransformPoint({0.f, 0.f, 0.f}), (Vector3<float>{2.f, 3.f, 0.f}));
}

}  // namespace
}  // namespace tdl::CoreMath
