/*
 * Collects the types listed in `#[memcraft(instances(...))]`, in source order and with duplicates
 * kept. read_instances steps over other entries and hands each list to parse_instances_entry,
 * which splits it into types; each type must then name the item. The first error ends the reading.
 */
#include "driver/instances.h"

#include "syntax/arg_parser.h"
#include "syntax/cursor.h"
#include "syntax/grammar.h"

namespace memcraft {

Result<Vec<TokenSlice>> parse_instances_entry(ArgParser& args) {
  const TokenTree* next = args.peek();
  if (!next || !next->is_group(Delimiter::Parenthesis))
    return args.error("expected the instances in parentheses: `instances(Type, ...)`");
  const TokenTree& group = args.advance();
  Vec<TokenSlice> types;
  if (group.stream.empty())
    return SpannedError::at(group.open,
                            "`instances(...)` lists no type: write `instances(Type, ...)`");
  Cursor c(group);
  Grammar grammar;
  while (!c.at_end()) {
    Cursor::Mark start = c.mark();
    // The type grammar finds where an instance ends, not a search for commas, so `Foo<u8, u16>,
    // Foo<u8, u8>` gives two types.
    MC_TRY_STATUS(grammar.type(c));
    types.push_back(c.tokens_since(start));
    if (c.at_end()) break;
    if (!c.peek_punct(',')) return expected(c, "`,` between the instances");
    // After a trailing comma the loop condition ends the list.
    c.next();
  }
  return types;
}

namespace {

// The instance must name the item itself: its name, alone or with generic arguments, so that
// the impl and the checks are about this struct (an alias could stand for any type).
Status check_names_item(const DeriveItem& item, TokenSlice ty) {
  // For an item `Foo`, both `Foo` and `Foo<u8>` pass, while `Bar<u8>` does not. The arguments are
  // not compared with the item's parameters.
  const bool names_item = !ty.empty() && ty[0].is_ident(item.name.text) &&
                          (ty.size() == 1 || (ty[1].is_punct('<') && ty.back().is_punct('>')));
  if (names_item) return ok_status();
  return SpannedError::over(ty, "an instance must be `" + Text(item.name.text) +
                                    "<...>`, this struct with its generic arguments");
}

}  // namespace

Result<Vec<TokenSlice>> read_instances(const DeriveItem& item) {
  Vec<TokenSlice> out;
  for (const Attribute& attr : item.attrs) {
    if (attr.style != AttrStyle::Outer || !attr.is("memcraft") || attr.form != AttrForm::List)
      continue;
    ArgParser args(attr.args);
    while (!args.at_end()) {
      MC_TRY(TokenSlice path, args.parse_path());
      if (path.size() == 1 && path[0].is_ident("instances")) {
        MC_TRY(Vec<TokenSlice> types, parse_instances_entry(args));
        for (TokenSlice ty : types) {
          MC_TRY_STATUS(check_names_item(item, ty));
          out.push_back(ty);
        }
      } else if (path.size() == 1 && path[0].is_ident("crate")) {
        // The value is parsed only to step over it, so that a later `instances` entry in the same
        // list is reached.
        MC_TRY_STATUS(args.expect_punct('='));
        MC_TRY(TokenSlice expr, args.parse_expr());
        (void)expr;
      }
      if (args.at_end()) break;
      MC_TRY_STATUS(args.expect_punct(','));
    }
  }
  return out;
}

}  // namespace memcraft
