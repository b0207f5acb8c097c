/*
 * Decides whether characters outside ASCII may start or continue a Rust identifier, and whether a
 * whole text is one. The `unicode_ident_*_at` functions decode one character, look its code point
 * up and return its byte length, by which a caller can advance. Their 0 covers malformed bytes and
 * characters of the wrong class alike.
 */
#include "tokens/chars.h"

#include "tokens/unicode_ident_tables.h"

namespace memcraft {
namespace {

// Needs `ranges` sorted and disjoint, with both ends inclusive. With 10-20 and 30-40, `cp` 25 ends
// at `lo` 1 and fails against 20.
template <std::size_t N>
bool in_ranges(const CodePointRange (&ranges)[N], std::uint32_t cp) {
  // The first range that starts past `cp`; the one before it is the only one that may hold it.
  std::size_t lo = 0, hi = N;
  while (lo < hi) {
    std::size_t mid = (lo + hi) / 2;
    if (cp < ranges[mid].first) {
      hi = mid;
    } else {
      lo = mid + 1;
    }
  }
  return lo > 0 && cp <= ranges[lo - 1].last;
}

// The code point at `text[at]` and its length; length 0 when the bytes are no valid UTF-8
// (truncated, overlong, a surrogate, past U+10FFFF).
std::size_t decode_utf8(StringView text, std::size_t at, std::uint32_t& cp) {
  auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[at + i]); };
  if (at >= text.size()) return 0;
  unsigned char b0 = byte(0);
  std::size_t len = b0 < 0x80           ? 1
                    : (b0 >> 5) == 0x6  ? 2
                    : (b0 >> 4) == 0xE  ? 3
                    : (b0 >> 3) == 0x1E ? 4
                                        : 0;
  // A stray continuation byte has length 0. The subtraction cannot wrap, since `at` is below the
  // size here.
  if (len == 0 || text.size() - at < len) return 0;
  static const std::uint32_t kLeadMask[] = {0, 0x7F, 0x1F, 0x0F, 0x07};
  static const std::uint32_t kSmallest[] = {0, 0, 0x80, 0x800, 0x10000};
  // The bytes C3 A9 give 3, then 3 << 6 | 0x29 = 0xE9.
  cp = b0 & kLeadMask[len];
  for (std::size_t i = 1; i < len; ++i) {
    if ((byte(i) & 0xC0) != 0x80) return 0;
    cp = cp << 6 | (byte(i) & 0x3F);
  }
  // C0 80 decodes to 0 with length 2, below the 0x80 that two bytes must reach, so it is refused
  // as overlong.
  if (cp < kSmallest[len] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return 0;
  return len;
}

}  // namespace

bool is_xid_start(std::uint32_t cp) {
  // XID_Start lacks `_`; `ident_start_at` admits it in its own ASCII branch.
  if (cp < 0x80) return is_ascii_ident_start(static_cast<char>(cp)) && cp != '_';
  return in_ranges(kXidStartRanges, cp);
}

bool is_xid_continue(std::uint32_t cp) {
  if (cp < 0x80)
    return is_ascii_ident_start(static_cast<char>(cp)) || is_digit(static_cast<char>(cp));
  return in_ranges(kXidContinueRanges, cp);
}

std::size_t unicode_ident_start_at(StringView text, std::size_t at) {
  std::uint32_t cp = 0;
  std::size_t len = decode_utf8(text, at, cp);
  return len != 0 && is_xid_start(cp) ? len : 0;
}

std::size_t unicode_ident_continue_at(StringView text, std::size_t at) {
  std::uint32_t cp = 0;
  std::size_t len = decode_utf8(text, at, cp);
  return len != 0 && is_xid_continue(cp) ? len : 0;
}

bool can_be_raw(StringView word) {
  static constexpr const char* kNeverRaw[] = {
#define MEMCRAFT_NEVER_RAW(word) word,
#include "tokens/never_raw.def"
#undef MEMCRAFT_NEVER_RAW
  };
  for (const char* never : kNeverRaw)
    if (word == never) return false;
  return true;
}

bool is_identifier(StringView text) {
  bool raw = text.size() > 2 && text[0] == 'r' && text[1] == '#';
  StringView name = raw ? text.substr(2) : text;
  if (raw && !can_be_raw(name)) return false;
  std::size_t first = ident_start_at(name, 0);
  // A zero `first` rejects an empty name or a leading digit.
  return first != 0 && ident_continue_end(name, first) == name.size();
}

}  // namespace memcraft
