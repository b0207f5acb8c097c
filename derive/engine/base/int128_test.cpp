// The 128-bit integers behave as two's-complement built-ins do, whichever type is in use
// (the test command runs these with the portable type forced too).
#include "base/int128.h"

#include <gtest/gtest.h>

#include "tokens/literal.h"

namespace memcraft {
namespace {

#ifdef MEMCRAFT_FORCE_PORTABLE_INT128
static_assert(kPortableInt128, "the forced build must test the engine's own type");
#endif

constexpr u128 kTwo64 = static_cast<u128>(1) << 64;

TEST(Int128, LimitsAndPrinting) {
  EXPECT_EQ(decimal(kI128Max), "170141183460469231731687303715884105727");
  EXPECT_EQ(decimal(kI128Min), "-170141183460469231731687303715884105728");
  EXPECT_EQ(decimal(kU128Max), "340282366920938463463374607431768211455");
  EXPECT_EQ(decimal(kI128MinMagnitude), "170141183460469231731687303715884105728");
  EXPECT_EQ(decimal(static_cast<i128>(0)), "0");
  EXPECT_EQ(decimal(static_cast<i128>(-1)), "-1");
  EXPECT_EQ(decimal(kTwo64), "18446744073709551616");
  EXPECT_EQ(decimal(kTwo64 - 1), "18446744073709551615");
  static_assert(kI128Min < kI128Max && kI128Min < 0 && kI128Max > 0, "signed order");
  static_assert(kI128MinMagnitude > static_cast<u128>(kI128Max), "unsigned order");
}

TEST(Int128, WrappingArithmetic) {
  // Carries and borrows across the 64-bit halves, and wrapping at the ends.
  EXPECT_EQ(kTwo64 - 1 + 1, kTwo64);
  EXPECT_EQ(kTwo64 - 1, static_cast<u128>(~std::uint64_t{0}));
  EXPECT_EQ(kU128Max + 1, static_cast<u128>(0));
  EXPECT_EQ(static_cast<u128>(0) - 1, kU128Max);
  EXPECT_EQ(static_cast<i128>(static_cast<u128>(kI128Max) + 1), kI128Min);
  EXPECT_EQ(-static_cast<i128>(5), static_cast<i128>(-5));
  EXPECT_EQ(static_cast<i128>(-3) + static_cast<i128>(10), static_cast<i128>(7));
  EXPECT_EQ(static_cast<i128>(3) - static_cast<i128>(10), static_cast<i128>(-7));
  EXPECT_EQ(static_cast<u128>(static_cast<i128>(-1)), kU128Max);
  EXPECT_EQ(static_cast<u128>(-1), kU128Max);  // sign-extended from a built-in
  // The spread of two signed values in unsigned arithmetic, as the range checks form it.
  EXPECT_EQ(static_cast<u128>(kI128Max) - static_cast<u128>(kI128Min), kU128Max);
  // Products: across the halves, and the low 128 bits of one that overflows.
  EXPECT_EQ((kTwo64 - 1) * (kTwo64 - 1), kU128Max - (kTwo64 * 2) + 2);
  EXPECT_EQ(decimal(static_cast<u128>(10000000000000000000u) * 10000000000000000000u),
            "100000000000000000000000000000000000000");
  EXPECT_EQ(kU128Max * kU128Max, static_cast<u128>(1));
  EXPECT_EQ((kU128Max >> 1) + 1, static_cast<u128>(1) << 127);
  EXPECT_EQ(decimal(kU128Max / 10), "34028236692093846346337460743176821145");
  EXPECT_EQ(static_cast<int>(kU128Max % 10), 5);
  EXPECT_EQ(static_cast<std::uint32_t>(kTwo64 + 7), 7u);
}

TEST(Int128, Order) {
  // Signed order across the sign bit and the halves; unsigned order puts negatives last.
  const i128 ascending[] = {kI128Min,
                            kI128Min + 1,
                            -static_cast<i128>(kTwo64),
                            -1,
                            0,
                            1,
                            static_cast<i128>(kTwo64 - 1),
                            static_cast<i128>(kTwo64),
                            kI128Max};
  const std::size_t n = sizeof ascending / sizeof ascending[0];
  for (std::size_t i = 0; i < n; ++i) {
    for (std::size_t j = 0; j < n; ++j) {
      EXPECT_EQ(ascending[i] < ascending[j], i < j) << i << " " << j;
      EXPECT_EQ(ascending[i] == ascending[j], i == j) << i << " " << j;
    }
  }
  EXPECT_LT(static_cast<u128>(kI128Max), static_cast<u128>(kI128Min));
  EXPECT_LT(static_cast<u128>(1), kTwo64);
}

}  // namespace
}  // namespace memcraft
