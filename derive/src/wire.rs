//! The wire format's two directions: the request written from the compiler's tokens, and the
//! engine's answer read back into a `TokenStream`. The tag bytes and the numbers of delimiters
//! and spacings come from `engine/tokens/wire.def`, as the engine's do.

use proc_macro::{Delimiter, Group, Ident, Literal, Punct, Spacing, Span, TokenStream, TokenTree};
use std::fmt;
use std::str::FromStr;

use crate::validate::{
    has_non_ascii, is_ascii_ident, is_punct_char, is_raw_keyword, is_well_formed_literal,
    may_be_unicode_ident,
};
use crate::{BAD_IDENT, BAD_INPUT_PUNCT, BAD_LITERAL, BAD_TEXT, MALFORMED, TOO_LARGE};

include!(concat!(env!("OUT_DIR"), "/wire_format.rs"));

/// The item being written to the wire, and the compiler's tokens by the span ids the engine
/// sees: the answer names a request's token by its id instead of spelling it out, and every
/// other token it sends takes the span of the entry its id names. Id 0 and a group's two
/// delimiter ids, which name a span but no token, hold a stand-in punct with that span.
pub(crate) struct Request {
    pub(crate) bytes: Vec<u8>,
    tokens: Vec<TokenTree>,
    /// Where a token's text is formatted before it is copied into `bytes`.
    text: String,
}

fn stand_in(span: Span) -> TokenTree {
    let mut punct = Punct::new('.', Spacing::Alone);
    punct.set_span(span);
    TokenTree::Punct(punct)
}

impl Request {
    pub(crate) fn new() -> Request {
        let mut request = Request {
            bytes: Vec::with_capacity(4096),
            tokens: Vec::with_capacity(256),
            text: String::with_capacity(64),
        };
        request.tokens.push(stand_in(Span::call_site()));
        request
    }

    /// Walks the stream once, depth first, with an explicit stack so that deep nesting cannot
    /// overflow ours.
    pub(crate) fn write_stream(&mut self, input: TokenStream) -> Result<(), &'static str> {
        let mut stack = Vec::with_capacity(16);
        stack.push(input.into_iter());
        while let Some(level) = stack.last_mut() {
            let Some(tree) = level.next() else {
                stack.pop();
                if !stack.is_empty() {
                    self.bytes.push(END);
                }
                continue;
            };
            match tree {
                TokenTree::Ident(ident) => {
                    self.bytes.push(IDENT);
                    self.write_id()?;
                    self.write_text(&ident)?;
                    self.tokens.push(TokenTree::Ident(ident));
                }
                TokenTree::Punct(punct) => {
                    let ch = punct.as_char();
                    if !ch.is_ascii() {
                        return Err(BAD_INPUT_PUNCT);
                    }
                    self.bytes.push(PUNCT);
                    self.write_id()?;
                    self.bytes.push(ch as u8);
                    self.bytes.push(spacing_number(punct.spacing()));
                    self.tokens.push(TokenTree::Punct(punct));
                }
                TokenTree::Literal(literal) => {
                    self.bytes.push(LITERAL);
                    self.write_id()?;
                    self.write_text(&literal)?;
                    self.tokens.push(TokenTree::Literal(literal));
                }
                TokenTree::Group(group) => {
                    self.bytes.push(GROUP);
                    self.bytes.push(delimiter_number(group.delimiter()));
                    stack.push(group.stream().into_iter());
                    let (open, close) = (group.span_open(), group.span_close());
                    self.write_id()?;
                    self.tokens.push(TokenTree::Group(group));
                    self.write_id()?;
                    self.tokens.push(stand_in(open));
                    self.write_id()?;
                    self.tokens.push(stand_in(close));
                }
            }
        }
        Ok(())
    }

    /// The id of the token pushed next.
    fn write_id(&mut self) -> Result<(), &'static str> {
        if self.tokens.len() > u32::MAX as usize {
            return Err(TOO_LARGE);
        }
        self.bytes.extend_from_slice(&(self.tokens.len() as u32).to_le_bytes());
        Ok(())
    }

    /// The token's text as the compiler prints it, behind its length.
    fn write_text(&mut self, token: &dyn fmt::Display) -> Result<(), &'static str> {
        self.text.clear();
        if fmt::write(&mut self.text, format_args!("{token}")).is_err()
            || self.text.len() > u32::MAX as usize
        {
            return Err(TOO_LARGE);
        }
        self.bytes.extend_from_slice(&(self.text.len() as u32).to_le_bytes());
        self.bytes.extend_from_slice(self.text.as_bytes());
        Ok(())
    }

    /// The span of id `id`; ids the request did not hand out stand for the call site.
    fn span(&self, id: u32) -> Span {
        match self.tokens.get(id as usize) {
            Some(token) => token.span(),
            None => Span::call_site(),
        }
    }

    /// The request's token with id `id`, if the id names one (not a stand-in).
    fn token(&self, id: u32) -> Option<&TokenTree> {
        let id = id as usize;
        if id == 0 || self.is_group(id - 1) || (id >= 2 && self.is_group(id - 2)) {
            return None;
        }
        self.tokens.get(id)
    }

    fn is_group(&self, index: usize) -> bool {
        matches!(self.tokens.get(index), Some(TokenTree::Group(_)))
    }
}

/// The tokens of one stream being rebuilt: single trees not yet joined, and finished pieces
/// (text runs, already a `TokenStream` each), with the delimiter and span of the group they
/// will fill. Joining them costs one compiler call per piece.
struct Level {
    trees: Vec<TokenTree>,
    streams: Vec<TokenStream>,
    delimiter: Delimiter,
    span: Span,
}

impl Level {
    fn new(delimiter: Delimiter, span: Span) -> Level {
        Level { trees: Vec::new(), streams: Vec::new(), delimiter, span }
    }

    fn push_stream(&mut self, stream: TokenStream) {
        if !self.trees.is_empty() {
            let trees = std::mem::take(&mut self.trees);
            self.streams.push(TokenStream::from_iter(trees));
        }
        self.streams.push(stream);
    }

    fn finish(mut self) -> TokenStream {
        if self.streams.is_empty() {
            return TokenStream::from_iter(self.trees);
        }
        if !self.trees.is_empty() {
            self.streams.push(TokenStream::from_iter(self.trees));
        }
        if self.streams.len() == 1 {
            if let Some(stream) = self.streams.pop() {
                return stream;
            }
        }
        TokenStream::from_iter(self.streams)
    }
}

/// Rebuilds the engine's answer. The request's own tokens come back by id and are cloned; the
/// templates' constant fragments arrive as text, each lexed by the compiler once per answer and
/// cloned wherever it repeats; everything else is built token by token with its span.
pub(crate) fn read_answer(bytes: &[u8], request: &Request) -> Result<TokenStream, &'static str> {
    let mut reader = Reader { bytes, pos: 0 };
    // Numbered fragments, the one numbered n at n - 1.
    let mut fragments: Vec<TokenStream> = Vec::new();
    let mut outer: Vec<Level> = Vec::new();
    let mut current = Level::new(Delimiter::None, Span::call_site());
    while reader.pos < bytes.len() {
        let tag = reader.byte()?;
        match tag {
            IDENT => {
                let span = request.span(reader.u32()?);
                current.trees.push(TokenTree::Ident(make_ident(reader.text()?, span)?));
            }
            PUNCT => {
                let span = request.span(reader.u32()?);
                let ch = reader.byte()?;
                let Some(spacing) = spacing_from(reader.byte()?) else { return Err(MALFORMED) };
                if !is_punct_char(ch) {
                    return Err(MALFORMED);
                }
                let mut punct = Punct::new(char::from(ch), spacing);
                punct.set_span(span);
                current.trees.push(TokenTree::Punct(punct));
            }
            LITERAL => {
                let span = request.span(reader.u32()?);
                let text = reader.text()?;
                if !is_well_formed_literal(text) {
                    return Err(BAD_LITERAL);
                }
                let Ok(mut literal) = Literal::from_str(text) else { return Err(BAD_LITERAL) };
                literal.set_span(span);
                current.trees.push(TokenTree::Literal(literal));
            }
            COPY => match request.token(reader.u32()?) {
                Some(token) => current.trees.push(token.clone()),
                None => return Err(MALFORMED),
            },
            TEXT => {
                // The engine sends as text only its templates' constant fragments, checked when
                // it compiled them (and by this crate's tests), joined by puncts and plain ASCII
                // identifiers of its own: nothing here can stop the compiler's lexer.
                let number = reader.u32()?;
                let Ok(stream) = TokenStream::from_str(reader.text()?) else {
                    return Err(BAD_TEXT);
                };
                if number != 0 {
                    if number as usize != fragments.len() + 1 {
                        return Err(MALFORMED);
                    }
                    fragments.push(stream.clone());
                }
                current.push_stream(stream);
            }
            REPEAT => {
                let number = reader.u32()? as usize;
                if number == 0 || number > fragments.len() {
                    return Err(MALFORMED);
                }
                current.push_stream(fragments[number - 1].clone());
            }
            GROUP => {
                let Some(delimiter) = delimiter_from(reader.byte()?) else {
                    return Err(MALFORMED);
                };
                // A rebuilt group has one span; its delimiters' own ids are not used.
                let span = request.span(reader.u32()?);
                reader.u32()?;
                reader.u32()?;
                outer.push(std::mem::replace(&mut current, Level::new(delimiter, span)));
            }
            END => {
                let Some(parent) = outer.pop() else { return Err(MALFORMED) };
                let contents = std::mem::replace(&mut current, parent);
                let span = contents.span;
                let mut group = Group::new(contents.delimiter, contents.finish());
                group.set_span(span);
                current.trees.push(TokenTree::Group(group));
            }
            _ => return Err(MALFORMED),
        }
    }
    if !outer.is_empty() {
        return Err(MALFORMED);
    }
    Ok(current.finish())
}

struct Reader<'a> {
    bytes: &'a [u8],
    pos: usize,
}

impl<'a> Reader<'a> {
    fn byte(&mut self) -> Result<u8, &'static str> {
        match self.bytes.get(self.pos) {
            Some(&byte) => {
                self.pos += 1;
                Ok(byte)
            }
            None => Err(MALFORMED),
        }
    }

    fn u32(&mut self) -> Result<u32, &'static str> {
        if self.bytes.len() - self.pos < 4 {
            return Err(MALFORMED);
        }
        let at = self.pos;
        self.pos += 4;
        let b = self.bytes;
        Ok(u32::from_le_bytes([b[at], b[at + 1], b[at + 2], b[at + 3]]))
    }

    fn text(&mut self) -> Result<&'a str, &'static str> {
        let len = self.u32()? as usize;
        if self.bytes.len() - self.pos < len {
            return Err(MALFORMED);
        }
        let bytes = &self.bytes[self.pos..self.pos + len];
        self.pos += len;
        match std::str::from_utf8(bytes) {
            Ok(text) => Ok(text),
            Err(_) => Err(MALFORMED),
        }
    }
}

/// `Ident::new` and `Ident::new_raw` panic on text that is not an identifier, so it is checked
/// first. ASCII is checked here. The engine checks non-ASCII identifiers by Unicode's XID
/// properties, which never lose a character (Unicode's stability policy), so every compiler
/// newer than the engine's tables lexes them; here they go through the compiler's own lexer,
/// once the text is known to hold nothing but identifier characters (lexing anything else
/// could report errors of its own). The compiler normalises the text to NFC, so the identifier
/// it yields may differ from the text in form, never in meaning.
fn make_ident(text: &str, span: Span) -> Result<Ident, &'static str> {
    let bytes = text.as_bytes();
    let raw = bytes.len() >= 2 && bytes[0] == b'r' && bytes[1] == b'#';
    let name = if raw { &text[2..] } else { text };
    if raw && is_raw_keyword(name) {
        return Err(BAD_IDENT);
    }
    if is_ascii_ident(name) {
        return Ok(if raw { Ident::new_raw(name, span) } else { Ident::new(name, span) });
    }
    if !raw && name == "$crate" {
        return Ok(Ident::new(name, span));
    }
    if !has_non_ascii(name) || !may_be_unicode_ident(name) {
        return Err(BAD_IDENT);
    }
    let Ok(stream) = TokenStream::from_str(text) else { return Err(BAD_IDENT) };
    let mut trees = stream.into_iter();
    match (trees.next(), trees.next()) {
        (Some(TokenTree::Ident(mut ident)), None) => {
            ident.set_span(span);
            Ok(ident)
        }
        _ => Err(BAD_IDENT),
    }
}
