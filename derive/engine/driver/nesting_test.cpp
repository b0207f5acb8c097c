// Deeply nested items through the C entry, on a thread with a small stack: every pass over the
// request (decoding, parsing, the derives, the answer) must handle the nesting limit without
// deep native recursion, and one level more is one error at the group that goes too deep.
#include <gtest/gtest.h>
#include <pthread.h>

#include <cstdint>
#include <string>
#include <vector>

#include "memcraft/engine.h"
#include "tokens/token.h"

namespace memcraft {
namespace {

// Builds a request in the bridge's format; every token gets the next span id.
struct Request {
  std::string bytes;
  std::uint32_t next_span = 1;

  void u32(std::uint32_t v) {
    for (int i = 0; i < 4; ++i) bytes += static_cast<char>((v >> (8 * i)) & 0xFF);
  }
  std::uint32_t text(char tag, const std::string& s) {
    bytes += tag;
    u32(next_span);
    u32(static_cast<std::uint32_t>(s.size()));
    bytes += s;
    return next_span++;
  }
  std::uint32_t ident(const std::string& s) { return text('I', s); }
  std::uint32_t punct(char c) {
    bytes += 'P';
    u32(next_span);
    bytes += c;
    bytes += '\0';
    return next_span++;
  }
  std::uint32_t open(Delimiter d) {
    bytes += 'G';
    bytes += static_cast<char>(d);
    for (int k = 0; k < 3; ++k) u32(next_span);
    return next_span++;
  }
  void close() { bytes += 'E'; }
};

// What the test needs of an answer, read straight from its bytes: the answer may nest deeper
// than a request may (generated code around a field type), so it is not decoded into trees.
struct Answer {
  std::string messages;     // the string literals of a compile error
  Vec<SpanId> error_spans;  // the error's spans other than the call site
  bool has_impl = false;    // an `impl` (of a trait: the answer is generated code)
};

std::uint32_t read_u32(const std::uint8_t* p) {
  return std::uint32_t{p[0]} | std::uint32_t{p[1]} << 8 | std::uint32_t{p[2]} << 16 |
         std::uint32_t{p[3]} << 24;
}

Answer read_answer(const std::uint8_t* bytes, std::size_t len) {
  Answer answer;
  bool error = false;
  for (std::size_t i = 0; i < len;) {
    const char tag = static_cast<char>(bytes[i++]);
    std::uint32_t span = kCallSite;
    std::string text;
    if (tag == 'I' || tag == 'L' || tag == 'P') {
      span = read_u32(bytes + i);
      i += 4;
    }
    if (tag == 'T' || tag == 'R' || tag == 'C') i += 4;  // a text's number, a request token's id
    if (tag == 'I' || tag == 'L' || tag == 'T') {
      std::uint32_t n = read_u32(bytes + i);
      text.assign(reinterpret_cast<const char*>(bytes + i + 4), n);
      i += 4 + n;
    } else if (tag == 'P') {
      i += 2;
    } else if (tag == 'G') {
      i += 1;
      span = read_u32(bytes + i);
      i += 12;
    }
    if (text == "compile_error" || text.find("compile_error") != std::string::npos) error = true;
    if ((tag == 'T' && text.find("impl") != std::string::npos) || (tag == 'I' && text == "impl"))
      answer.has_impl = true;
    if (tag == 'L' && text[0] == '"' && error) answer.messages += text;
    if (error && span != kCallSite) answer.error_spans.push_back(span);
  }
  return answer;
}

// Runs `memcraft_expand` on a thread whose whole stack is `stack_bytes`.
struct Call {
  std::uint32_t derive;
  const std::string* request;
  std::uint8_t* out = nullptr;
  std::size_t out_len = 0;
  int status = -1;
};

void* run_call(void* arg) {
  auto* call = static_cast<Call*>(arg);
  call->status =
      memcraft_expand(call->derive, reinterpret_cast<const std::uint8_t*>(call->request->data()),
                      call->request->size(), &call->out, &call->out_len);
  return nullptr;
}

Answer expand_on_small_stack(std::uint32_t derive, const std::string& request,
                             std::size_t stack_bytes) {
  Call call{derive, &request};
  pthread_attr_t attr;
  pthread_attr_init(&attr);
  pthread_attr_setstacksize(&attr, stack_bytes);
  pthread_t thread;
  EXPECT_EQ(pthread_create(&thread, &attr, run_call, &call), 0);
  pthread_join(thread, nullptr);
  pthread_attr_destroy(&attr);
  EXPECT_EQ(call.status, 0);
  Answer answer = read_answer(call.out, call.out_len);
  memcraft_free(call.out, call.out_len);
  return answer;
}

constexpr std::size_t kSmallStack = 1 << 20;
// Groups may nest this deep; the item's body is the first level.
constexpr std::size_t kLimit = 4096;

// A field type, written into the request; returns the span of its deepest group.
using TypeWriter = std::uint32_t (*)(Request&, std::size_t levels);

// `levels` tuples around `u8`: `((u8,),)`.
std::uint32_t nested_tuples(Request& r, std::size_t levels) {
  std::uint32_t last = 0;
  for (std::size_t i = 0; i < levels; ++i) last = r.open(Delimiter::Parenthesis);
  r.ident("u8");
  for (std::size_t i = 0; i < levels; ++i) {
    r.punct(',');
    r.close();
  }
  return last;
}

// `levels` arrays around `u8`: `[[u8; 1]; 1]`.
std::uint32_t nested_arrays(Request& r, std::size_t levels) {
  std::uint32_t last = 0;
  for (std::size_t i = 0; i < levels; ++i) last = r.open(Delimiter::Bracket);
  r.ident("u8");
  for (std::size_t i = 0; i < levels; ++i) {
    r.punct(';');
    r.text('L', "1");
    r.close();
  }
  return last;
}

// `levels` generic arguments around `u8`: `W<W<u8>>`.
std::uint32_t nested_generics(Request& r, std::size_t levels) {
  std::uint32_t last = 0;
  for (std::size_t i = 0; i < levels; ++i) {
    r.ident("W");
    last = r.punct('<');
  }
  r.ident("u8");
  for (std::size_t i = 0; i < levels; ++i) r.punct('>');
  return last;
}

void repr(Request& r, std::initializer_list<const char*> hints) {
  r.punct('#');
  r.open(Delimiter::Bracket);
  r.ident("repr");
  r.open(Delimiter::Parenthesis);
  bool first = true;
  for (const char* hint : hints) {
    if (!first) r.punct(',');
    first = false;
    r.ident(hint);
  }
  r.close();
  r.close();
}

// `#[repr(C)] struct S { a: T }`, one more level of nesting than `levels` for the body.
std::string c_struct(TypeWriter type, std::size_t levels, std::uint32_t* deepest = nullptr) {
  Request r;
  repr(r, {"C"});
  r.ident("struct");
  r.ident("S");
  r.open(Delimiter::Brace);
  r.ident("a");
  r.punct(':');
  std::uint32_t span = type(r, levels);
  if (deepest) *deepest = span;
  r.close();
  return r.bytes;
}

// `#[repr(transparent)] #[transparent(T)] struct S(T);`
std::string transparent_struct(TypeWriter type, std::size_t levels) {
  Request r;
  repr(r, {"transparent"});
  r.punct('#');
  r.open(Delimiter::Bracket);
  r.ident("transparent");
  r.open(Delimiter::Parenthesis);
  type(r, levels);
  r.close();
  r.close();
  r.ident("struct");
  r.ident("S");
  r.open(Delimiter::Parenthesis);
  type(r, levels);
  r.close();
  r.punct(';');
  return r.bytes;
}

// `#[repr(C, u8)] enum E { A(T), B }`
std::string enum_with_fields(TypeWriter type, std::size_t levels) {
  Request r;
  repr(r, {"C", "u8"});
  r.ident("enum");
  r.ident("E");
  r.open(Delimiter::Brace);
  r.ident("A");
  r.open(Delimiter::Parenthesis);
  type(r, levels);
  r.close();
  r.punct(',');
  r.ident("B");
  r.close();
  return r.bytes;
}

void expect_no_error(const Answer& a, std::uint32_t derive) {
  EXPECT_EQ(a.messages.find("nesting too deep"), std::string::npos) << derive << ": " << a.messages;
  EXPECT_EQ(a.messages.find("memcraft:"), std::string::npos) << derive << ": " << a.messages;
}

TEST(Nesting, EveryDeriveHandlesTheLimitOnASmallStack) {
  // The item's body is the first level of groups, a tuple variant's fields the second.
  const std::string arrays = c_struct(nested_arrays, kLimit - 1);
  const std::string variant = enum_with_fields(nested_arrays, kLimit - 2);
  for (std::uint32_t derive = 0; derive < 9; ++derive) {
    for (const std::string* request : {&arrays, &variant}) {
      Answer a = expand_on_small_stack(derive, *request, kSmallStack);
      expect_no_error(a, derive);
      // Whole answers where the derive takes the item (others refuse it for its shape).
      const bool takes =
          request == &arrays
              ? derive != MEMCRAFT_TRANSPARENT_WRAPPER && derive != MEMCRAFT_CONTIGUOUS
              : derive == MEMCRAFT_CHECKED_BIT_PATTERN || derive == MEMCRAFT_NO_UNINIT ||
                    derive == MEMCRAFT_ZEROABLE || derive >= MEMCRAFT_BYTE_EQ;
      if (takes) {
        EXPECT_TRUE(a.has_impl) << derive << (request == &arrays ? " struct: " : " enum: ")
                                << a.messages;
      }
    }
  }
  struct Case {
    std::string request;
    std::uint32_t derive;
  };
  const Case more[] = {
      {c_struct(nested_tuples, kLimit - 1), MEMCRAFT_ZEROABLE},
      {c_struct(nested_generics, kLimit), MEMCRAFT_ZEROABLE},
      {transparent_struct(nested_tuples, kLimit - 2), MEMCRAFT_TRANSPARENT_WRAPPER},
  };
  for (const Case& c : more) {
    Answer a = expand_on_small_stack(c.derive, c.request, kSmallStack);
    expect_no_error(a, c.derive);
    EXPECT_TRUE(a.has_impl) << c.derive;
  }
}

TEST(Nesting, OneLevelPastTheLimitIsAnErrorAtTheGroupOrBracket) {
  struct Case {
    TypeWriter type;
    std::size_t levels;
  };
  for (Case c : {Case{nested_tuples, kLimit}, Case{nested_arrays, kLimit},
                 Case{nested_generics, kLimit + 1}}) {
    std::uint32_t deepest = 0;
    const std::string request = c_struct(c.type, c.levels, &deepest);
    Answer a = expand_on_small_stack(MEMCRAFT_ZEROABLE, request, kSmallStack);
    EXPECT_EQ(a.messages, "\"nesting too deep (more than 4096 levels)\"");
    EXPECT_FALSE(a.has_impl);
    ASSERT_FALSE(a.error_spans.empty());
    for (SpanId span : a.error_spans) EXPECT_EQ(span, deepest);
  }
}

}  // namespace
}  // namespace memcraft
