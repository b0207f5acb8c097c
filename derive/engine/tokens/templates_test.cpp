// Every quote template of the engine, checked whether or not a test runs it: the engine's
// sources are read for each `quote(...)` and `quote_into(..., ...)` call, and each template must
// lex, and name with `#name` (inside repetitions too, where an unknown name would silently make
// zero repetitions) only the arguments its call passes as `{"name", value}`. A call whose
// template is neither string literals nor a `const char kName[] = "..."` of its file cannot be
// checked, and fails the test: write the template where the test can read it.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "tokens/lexer.h"

namespace memcraft {
namespace {

struct TemplateCall {
  std::string where;               // file:line
  std::vector<std::string> texts;  // its templates (two for `c ? kA : kB`), unescaped
  std::set<std::string> names;     // the names of its `{"name", value}` arguments
  std::string problem;             // why it could not be read
};

// A C++ source with comments blanked out, so that the scan sees code and string literals only.
std::string without_comments(const std::string& s) {
  std::string out = s;
  for (std::size_t i = 0; i < s.size(); ++i) {
    if (s[i] == '"' || s[i] == '\'') {
      const char quote = s[i];
      for (++i; i < s.size() && s[i] != quote; ++i)
        if (s[i] == '\\') ++i;
    } else if (s.compare(i, 2, "//") == 0) {
      for (; i < s.size() && s[i] != '\n'; ++i) out[i] = ' ';
    } else if (s.compare(i, 2, "/*") == 0) {
      std::size_t end = s.find("*/", i + 2);
      end = end == std::string::npos ? s.size() : end + 2;
      for (; i < end; ++i)
        if (out[i] != '\n') out[i] = ' ';
      --i;
    }
  }
  return out;
}

// The string literal at `i` (which is a `"`), unescaped; `i` moves past it.
std::string read_literal(const std::string& s, std::size_t& i) {
  std::string out;
  for (++i; i < s.size() && s[i] != '"'; ++i) {
    if (s[i] != '\\') {
      out += s[i];
      continue;
    }
    const char e = s[++i];
    out += e == 'n' ? '\n' : e == 't' ? '\t' : e;
  }
  ++i;
  return out;
}

bool template_text(const std::string& a, const std::string& file, std::string& out);

bool is_word_char(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; }

// The call's arguments as source text, split at its top-level commas; `i` is at its `(`.
std::vector<std::string> read_arguments(const std::string& s, std::size_t i) {
  std::vector<std::string> args(1);
  int depth = 0;
  for (; i < s.size(); ++i) {
    const char c = s[i];
    if (c == '"' || c == '\'') {
      std::size_t start = i;
      for (++i; i < s.size() && s[i] != c; ++i)
        if (s[i] == '\\') ++i;
      args.back() += s.substr(start, i - start + 1);
      continue;
    }
    if (c == '(' || c == '{' || c == '[') ++depth;
    if (c == ')' || c == '}' || c == ']') --depth;
    if (depth == 0 && c == ')') break;
    if (depth == 1 && c == ',') {
      args.emplace_back();
      continue;
    }
    if (!(depth == 1 && c == '(' && args.back().empty())) args.back() += c;
  }
  return args;
}

std::string trim(const std::string& s) {
  std::size_t a = s.find_first_not_of(" \n\t"), b = s.find_last_not_of(" \n\t");
  return a == std::string::npos ? "" : s.substr(a, b - a + 1);
}

// The templates an argument spells: adjacent literals, a `kName` constant of the file, or
// `condition ? kName : kOther`.
bool template_texts(const std::string& arg, const std::string& file,
                    std::vector<std::string>& out) {
  std::string a = trim(arg);
  const std::size_t question = a.find('?'), colon = a.rfind(':');
  if (a[0] != '"' && question != std::string::npos && colon > question && a[colon - 1] != ':')
    return template_texts(a.substr(question + 1, colon - question - 1), file, out) &&
           template_texts(a.substr(colon + 1), file, out);
  out.emplace_back();
  return template_text(a, file, out.back());
}

// The template an argument spells: adjacent literals, or a `kName` constant of the file.
bool template_text(const std::string& a, const std::string& file, std::string& out) {
  if (!a.empty() && a[0] == '"') {
    for (std::size_t i = 0; i < a.size();) {
      if (a[i] == '"') {
        out += read_literal(a, i);
      } else if (std::isspace(static_cast<unsigned char>(a[i]))) {
        ++i;
      } else {
        return false;
      }
    }
    return true;
  }
  if (a.size() < 2 || a[0] != 'k') return false;
  for (char c : a)
    if (!is_word_char(c)) return false;
  std::size_t at = file.find("const char " + a + "[] =");
  if (at == std::string::npos) return false;
  at = file.find('"', at);
  for (std::size_t i = at; i < file.size() && file[i] == '"';) {
    out += read_literal(file, i);
    while (i < file.size() && std::isspace(static_cast<unsigned char>(file[i]))) ++i;
  }
  return true;
}

std::vector<TemplateCall> engine_templates() {
  std::vector<TemplateCall> calls;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(MEMCRAFT_ENGINE_DIR)) {
    const std::string path = entry.path().string();
    if (entry.path().extension() != ".cpp" || path.find("_test.cpp") != std::string::npos ||
        path.find("/fuzz/") != std::string::npos)
      continue;
    std::stringstream buffer;
    buffer << std::ifstream(entry.path()).rdbuf();
    const std::string file = without_comments(buffer.str());
    const std::string short_path =
        std::filesystem::relative(entry.path(), MEMCRAFT_ENGINE_DIR).string();
    for (const char* function : {"quote", "quote_into"}) {
      const std::string call = std::string(function) + "(";
      for (std::size_t at = file.find(call); at != std::string::npos;
           at = file.find(call, at + 1)) {
        if (at > 0 && (is_word_char(file[at - 1]) || file[at - 1] == '"')) continue;
        // The definitions and declarations in tokens/quote.*: no template of their own.
        if (short_path == "tokens/quote.cpp") continue;
        TemplateCall c;
        c.where = short_path + ":" +
                  std::to_string(1 + std::count(file.begin(), file.begin() + at, '\n'));
        std::vector<std::string> args = read_arguments(file, at + call.size() - 1);
        const std::size_t index = function == std::string("quote") ? 0 : 1;
        if (args.size() <= index || !template_texts(args[index], file, c.texts)) {
          c.problem =
              "its template is neither string literals nor a `const char kName[]` of the file";
        }
        for (std::size_t a = index + 1; a < args.size(); ++a) {
          const std::string& text = args[a];
          for (std::size_t i = text.find("{\""); i != std::string::npos;
               i = text.find("{\"", i + 1)) {
            std::size_t p = i + 1;
            c.names.insert(read_literal(text, p));
          }
        }
        calls.push_back(std::move(c));
      }
    }
  }
  return calls;
}

// Every `#name` of a template, repetitions included, that the call does not pass.
void unknown_names(TokenSlice tokens, const std::set<std::string>& names,
                   std::vector<std::string>& out) {
  for (std::size_t i = 0; i < tokens.size(); ++i) {
    const TokenTree& t = tokens[i];
    if (t.is_punct('#') && i + 1 < tokens.size() && tokens[i + 1].is_ident() &&
        !names.count(std::string(tokens[i + 1].text)))
      out.push_back("#" + std::string(tokens[i + 1].text));
    if (t.is_group()) unknown_names(t.stream, names, out);
  }
}

TEST(Templates, EveryTemplateLexesAndNamesOnlyItsArguments) {
  std::vector<TemplateCall> calls = engine_templates();
  // The scan finds the derives' templates: far more than a handful.
  EXPECT_GT(calls.size(), 40u);
  for (const TemplateCall& c : calls) {
    SCOPED_TRACE(c.where);
    ASSERT_TRUE(c.problem.empty()) << c.problem;
    for (const std::string& text : c.texts) {
      Result<TokenStream> tokens = lex(text);
      ASSERT_TRUE(tokens) << tokens.error().message << "\n  template: " << text;
      std::vector<std::string> unknown;
      unknown_names(*tokens, c.names, unknown);
      std::string list;
      for (const std::string& name : unknown) list += " " + name;
      EXPECT_TRUE(unknown.empty())
          << "names no argument of the call:" << list << "\n  template: " << text;
    }
  }
}

}  // namespace
}  // namespace memcraft
