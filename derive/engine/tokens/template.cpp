#include "tokens/template.h"

#if defined(_MSC_VER) && !defined(__clang__)
#include <intrin.h>
#endif
#ifdef MEMCRAFT_CHECK_TEMPLATES
#include <cstdio>
#include <cstdlib>
#endif

#include "base/arena.h"
#include "base/punct.h"
#include "tokens/lexer.h"
#include "tokens/literal.h"
#include "tokens/print.h"

namespace memcraft {
namespace {

// Whether a template token can travel as text that the compiler's lexer reads back as the same
// token, and that can never stop it: plain identifiers, puncts, integer and plain string
// literals, delimited groups of such.
bool is_text_safe(const TokenTree& t) {
  switch (t.kind) {
    case TokenKind::Ident:
      return is_plain_ascii_ident(t.text);
    case TokenKind::Punct:
      return is_punct_char(t.ch);
    case TokenKind::Literal:
      if (parse_integer_literal(t.text)) return true;
      return t.text[0] == '"' && parse_string_literal(t.text).has_value();
    case TokenKind::Group:
      if (t.delimiter == Delimiter::None) return false;
      for (const TokenTree& inner : t.stream)
        if (!is_text_safe(inner)) return false;
      return true;
    case TokenKind::Fragment:
      return false;
  }
  return false;
}

// `#name` or `#( ... ) sep? *` starts at `i`; returns the number of tokens it spans, or 0.
std::size_t slot_length(TokenSlice s, std::size_t i) {
  if (!s[i].is_punct('#') || i + 1 >= s.size()) return 0;
  const TokenTree& next = s[i + 1];
  if (next.is_ident()) return 2;
  if (!next.is_group(Delimiter::Parenthesis)) return 0;
  std::size_t j = i + 2;
  if (j < s.size() && s[j].is_punct() && !s[j].is_punct('*')) ++j;
  return j < s.size() && s[j].is_punct('*') ? j + 1 - i : 0;
}

bool holds_slot(TokenSlice s) {
  for (std::size_t i = 0; i < s.size(); ++i) {
    if (slot_length(s, i)) return true;
    if (s[i].is_group() && holds_slot(s[i].stream)) return true;
  }
  return false;
}

class Compiler {
 public:
  explicit Compiler(Template& out) : out_(out) {}

  // Replaces the constant runs of `s` (and of the groups and repetitions inside it) with
  // fragments.
  void compile(TokenStream& s) {
    // `<#ty` lexes as a joint `<`; it must not fuse with a value that starts with `<`.
    for (std::size_t i = 0; i + 1 < s.size(); ++i)
      if (s[i].is_punct() && s[i + 1].is_punct('#')) s[i].spacing = Spacing::Alone;
    TokenStream result;
    result.reserve(s.size());
    std::size_t i = 0;
    while (i < s.size()) {
      if (std::size_t n = slot_length(s, i)) {
        if (s[i + 1].is_group()) compile_group(s[i + 1]);
        for (std::size_t k = 0; k < n; ++k) result.push_back(std::move(s[i + k]));
        i += n;
        continue;
      }
      std::size_t end = i;
      while (end < s.size() && !slot_length(s, end) && is_text_safe(s[end]) &&
             !(s[end].is_group() && holds_slot(s[end].stream)))
        ++end;
      // A run must not end in a joint punct (a `'` or the first `:` of `::` would lose its
      // partner).
      while (end > i && s[end - 1].is_punct() &&
             (s[end - 1].spacing == Spacing::Joint || s[end - 1].ch == '\''))
        --end;
      if (end > i) {
        result.push_back(make_fragment(s, i, end));
        i = end;
        continue;
      }
      if (s[i].is_group()) compile_group(s[i]);
      result.push_back(std::move(s[i]));
      ++i;
    }
    s = std::move(result);
  }

 private:
  void compile_group(TokenTree& group) {
    TokenStream inner = group.stream.to_stream();
    compile(inner);
    group.stream = frozen(std::move(inner));
  }

  TokenTree make_fragment(TokenStream& s, std::size_t begin, std::size_t end) {
    // In the template's arena, with the tokens that point at it.
    auto* fragment = new (arena_allocate(sizeof(Fragment))) Fragment();
    for (std::size_t k = begin; k < end; ++k) fragment->tokens.push_back(std::move(s[k]));
    fragment->text = to_string(fragment->tokens);
    TokenTree t;
    t.kind = TokenKind::Fragment;
    t.fragment = fragment;
    out_.fragments.push_back(fragment);
    return t;
  }

  Template& out_;
};

Template* compile_template(StringView source) {
  // Compiled templates, their texts and arrays included, outlive the request that first
  // quotes them.
  PermanentAllocations permanent;
  auto* t = new Template();
  t->source = source;
  auto lexed = lex(source);
  if (!lexed) {
    template_bug(source, "the template does not lex");
    return t;
  }
  t->tokens = std::move(lexed).value();
  Compiler(*t).compile(t->tokens);
  return t;
}

}  // namespace

bool is_plain_ascii_ident(StringView text) {
  // Through a pointer: each string view accessor is a call unoptimised, and the encoder asks this
  // of every identifier it writes.
  const char* p = text.data();
  const std::size_t size = text.size();
  std::size_t i = size >= 2 && p[0] == 'r' && p[1] == '#' ? 2 : 0;
  if (i >= size) return false;
  char c = p[i];
  if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_')) return false;
  for (; i < size; ++i) {
    c = p[i];
    if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_'))
      return false;
  }
  return true;
}

void template_bug(StringView source, const char* what) {
#ifdef MEMCRAFT_CHECK_TEMPLATES
  std::fprintf(stderr, "memcraft: bug in a quote template: %s\n  template: %.*s\n", what,
               static_cast<int>(source.size()), source.data());
  std::abort();
#else
  (void)source;
  (void)what;
#endif
}

namespace {

// Held while a cache is read or grown; the compiler may run derives on several threads. A spin
// lock on the compilers' own atomics: the holder never waits for anything, and <mutex> or
// <atomic> costs every build more than this saves (docs/benchmarks.md).
class SpinLock {
 public:
  explicit SpinLock(char& word) : word_(word) {
    while (exchange(1) != 0) {
    }
  }
  ~SpinLock() { exchange(0); }
  SpinLock(const SpinLock&) = delete;
  SpinLock& operator=(const SpinLock&) = delete;

 private:
  char exchange(char value) {
#if defined(_MSC_VER) && !defined(__clang__)
    return _InterlockedExchange8(&word_, value);
#else
    return __atomic_exchange_n(&word_, value, __ATOMIC_ACQ_REL);
#endif
  }
  char& word_;
};

// Templates by key, sorted; entries are never removed, so references to them stay valid.
template <class Key>
class TemplateCache {
 public:
  // The entry for `key`, or where it goes.
  Template*& slot(const Key& key) {
    std::size_t lo = 0, hi = entries_.size();
    while (lo < hi) {
      std::size_t mid = (lo + hi) / 2;
      if (entries_[mid].first < key) {
        lo = mid + 1;
      } else {
        hi = mid;
      }
    }
    if (lo == entries_.size() || entries_[lo].first != key)
      entries_.insert(entries_.begin() + static_cast<std::ptrdiff_t>(lo), {key, nullptr});
    return entries_[lo].second;
  }

 private:
  Vec<std::pair<Key, Template*>, HeapBytes> entries_;
};

char cache_lock = 0;

}  // namespace

// The caches are never destroyed, so what they hold stays reachable until the process ends.
const Template& compiled_template(StringView source) {
  static auto* cache = new TemplateCache<const char*>();
  // Templates replaced at a reused address stay alive: tokens may still point at them.
  static auto* replaced = new Vec<const Template*, HeapBytes>();
  SpinLock lock(cache_lock);
  Template*& slot = cache->slot(source.data());
  if (slot && slot->source == source) return *slot;
  if (slot) replaced->push_back(slot);
  slot = compile_template(source);
  return *slot;
}

const Template& compiled_path(const char* prefix, const char* name) {
  static auto* cache = new TemplateCache<std::pair<const char*, const char*>>();
  SpinLock lock(cache_lock);
  Template*& slot = cache->slot({prefix, name});
  if (!slot) slot = compile_template(Text(prefix) + "::" + name);
  return *slot;
}

}  // namespace memcraft
