// What an item's `#[repr(...)]` attributes say.
#pragma once

#include <cstdint>

#include "base/option.h"
#include "base/string_view.h"
#include "base/vec.h"
#include "syntax/error.h"
#include "syntax/item.h"

namespace memcraft {

// The integer kinds of layout/integers.def, in its order.
enum class IntegerRepr : std::uint8_t {
#define MEMCRAFT_INTEGER(name, keyword, bits, is_signed) name,
#include "layout/integers.def"
#undef MEMCRAFT_INTEGER
};

// The keyword (`u8`, ..., `isize`).
const char* integer_repr_name(IntegerRepr kind);
// The kind whose keyword is exactly `text`.
Option<IntegerRepr> integer_repr_from(StringView text);
// One identifier token, the keyword, at the call site.
TokenTree print_integer_repr(IntegerRepr kind);
// The kind's width in bits (`usize` and `isize`: 64, their widest) and whether it is signed.
unsigned integer_repr_bits(IntegerRepr kind);
bool integer_repr_is_signed(IntegerRepr kind);

enum class ReprKind : std::uint8_t { Unspecified, C, Transparent, Integer, CWithInteger };

// The layout kind; `integer` is meaningful for Integer and CWithInteger only.
struct Repr {
  ReprKind kind = ReprKind::Unspecified;
  IntegerRepr integer = IntegerRepr::U8;

  static Repr unspecified() { return Repr{}; }
  static Repr c() { return Repr{ReprKind::C, IntegerRepr::U8}; }
  static Repr transparent() { return Repr{ReprKind::Transparent, IntegerRepr::U8}; }
  static Repr integer_of(IntegerRepr k) { return Repr{ReprKind::Integer, k}; }
  static Repr c_with_integer(IntegerRepr k) { return Repr{ReprKind::CWithInteger, k}; }

  // The kind of an `Integer(kind)`; nothing otherwise (CWithInteger included).
  Option<IntegerRepr> as_integer() const;
  bool operator==(const Repr& o) const;
  bool operator!=(const Repr& o) const { return !(*this == o); }
};

struct Representation {
  Repr repr;
  Option<std::uint32_t> packed;
  Option<std::uint32_t> align;

  // `#[repr(C, packed(2), align(8))]`, canonical order, call-site spans; `#[repr()]` when empty.
  TokenStream print() const;
};

// All `#[repr(...)]` attributes of the item merged into one value.
Result<Representation> get_repr(const Vec<Attribute>& attributes);

// `::core::primitive::#int`: the integer type of a representation as a type in generated
// code, which no local type of that name can stand for.
TokenStream primitive_integer_type(IntegerRepr kind);

}  // namespace memcraft
