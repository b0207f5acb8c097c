//! The expected errors written in a case, the errors rustc reported, and their comparison.
//!
//! An annotation is a `//~` comment:
//!
//! ```text
//! struct S;          //~ ERROR message substring        (an error on this line)
//! //~^ ERROR text                                      (on the line above; `^^` two above...)
//! //~| ERROR text                                      (on the same line as the previous annotation)
//! //~ ERROR@12 text                                    (and its primary span starts at column 12)
//! ```
//!
//! Columns count characters from 1, as rustc reports them. The text must occur in the error's
//! message, or be its code (`E0277`).

use super::json::Json;
use std::fmt;

#[derive(Debug, Clone, PartialEq)]
pub struct Expected {
    pub line: usize,
    pub column: Option<usize>,
    pub text: String,
}

#[derive(Debug, Clone, PartialEq)]
pub struct Reported {
    /// 0 when no span of the error lies in the case file.
    pub line: usize,
    pub column: usize,
    pub message: String,
    pub code: Option<String>,
    pub rendered: String,
}

impl fmt::Display for Expected {
    fn fmt(&self, f: &mut fmt::Formatter<'_>) -> fmt::Result {
        match self.column {
            Some(column) => write!(f, "{}:{} ERROR {}", self.line, column, self.text),
            None => write!(f, "{} ERROR {}", self.line, self.text),
        }
    }
}

impl fmt::Display for Reported {
    fn fmt(&self, f: &mut fmt::Formatter<'_>) -> fmt::Result {
        let code = self.code.as_deref().map(|c| format!("[{c}] ")).unwrap_or_default();
        write!(f, "{}:{} ERROR {}{}", self.line, self.column, code, self.message)
    }
}

pub fn parse_annotations(source: &str) -> Result<Vec<Expected>, String> {
    let mut expected: Vec<Expected> = Vec::new();
    for (index, line) in source.lines().enumerate() {
        let number = index + 1;
        let Some(at) = line.find("//~") else { continue };
        let bad = |why: &str| format!("line {number}: {why} in `{}`", line.trim());
        let mut rest = &line[at + 3..];
        let target = if let Some(after) = rest.strip_prefix('|') {
            rest = after;
            expected
                .last()
                .map(|e| e.line)
                .ok_or_else(|| bad("`//~|` with no annotation before it"))?
        } else {
            let carets = rest.bytes().take_while(|&b| b == b'^').count();
            rest = &rest[carets..];
            number
                .checked_sub(carets)
                .filter(|&l| l > 0)
                .ok_or_else(|| bad("`^` points above the file"))?
        };
        let rest = rest.trim_start();
        let Some(rest) = rest.strip_prefix("ERROR") else {
            return Err(bad("expected `ERROR` (the only kind checked)"));
        };
        let (column, text) = match rest.strip_prefix('@') {
            Some(after) => {
                let digits = after.bytes().take_while(u8::is_ascii_digit).count();
                let column = after[..digits]
                    .parse()
                    .ok()
                    .filter(|&c| c > 0)
                    .ok_or_else(|| bad("`@` without a column"))?;
                (Some(column), &after[digits..])
            }
            None => (None, rest),
        };
        if !text.is_empty() && !text.starts_with(char::is_whitespace) {
            return Err(bad("expected a space after `ERROR`"));
        }
        let text = text.trim();
        if text.is_empty() {
            return Err(bad("an annotation needs the text of the message"));
        }
        expected.push(Expected { line: target, column, text: text.to_string() });
    }
    Ok(expected)
}

/// The errors in rustc's `--error-format=json` output, located in `case_file` (the path as it
/// was passed to rustc). Warnings, notes and the closing "aborting due to" error are dropped.
/// Lines that are not diagnostics are returned as the second value.
pub fn reported_errors(stderr: &str, case_file: &str) -> (Vec<Reported>, Vec<String>) {
    let mut errors = Vec::new();
    let mut other = Vec::new();
    for line in stderr.lines().filter(|l| !l.trim().is_empty()) {
        let diagnostic = match Json::parse(line) {
            Ok(json) if json.get("level").is_some() => json,
            _ => {
                other.push(line.to_string());
                continue;
            }
        };
        let level = diagnostic.get("level").and_then(Json::as_str).unwrap_or("");
        let message = diagnostic.get("message").and_then(Json::as_str).unwrap_or("").to_string();
        if !level.starts_with("error") || message.starts_with("aborting due to") {
            continue;
        }
        let (line, column) = location_in(&diagnostic, case_file).unwrap_or((0, 0));
        errors.push(Reported {
            line,
            column,
            message,
            code: diagnostic
                .get("code")
                .and_then(|c| c.get("code"))
                .and_then(Json::as_str)
                .map(String::from),
            rendered: diagnostic.get("rendered").and_then(Json::as_str).unwrap_or("").to_string(),
        });
    }
    (errors, other)
}

/// The primary span's position, followed out of macro expansions until it lies in the case.
fn location_in(diagnostic: &Json, case_file: &str) -> Option<(usize, usize)> {
    let spans = diagnostic.get("spans")?.as_array();
    let mut span = spans
        .iter()
        .find(|s| s.get("is_primary").and_then(Json::as_bool) == Some(true))
        .or(spans.first())?;
    loop {
        if span.get("file_name").and_then(Json::as_str) == Some(case_file) {
            return Some((
                span.get("line_start")?.as_usize()?,
                span.get("column_start")?.as_usize()?,
            ));
        }
        span = span.get("expansion")?.get("span")?;
    }
}

#[derive(Debug, Default, PartialEq)]
pub struct Mismatch {
    pub missing: Vec<Expected>,
    pub unexpected: Vec<Reported>,
}

impl Mismatch {
    pub fn is_empty(&self) -> bool {
        self.missing.is_empty() && self.unexpected.is_empty()
    }
}

/// Pairs every expectation with a reported error on its line (and column, if given) whose
/// message holds its text; what stays unpaired on either side is the mismatch.
pub fn compare(expected: &[Expected], reported: &[Reported]) -> Mismatch {
    let mut used = vec![false; reported.len()];
    let mut mismatch = Mismatch::default();
    for want in expected {
        let found = reported.iter().enumerate().position(|(i, got)| {
            !used[i]
                && got.line == want.line
                && want.column.is_none_or(|c| c == got.column)
                && (got.message.contains(&want.text)
                    || got.code.as_deref() == Some(want.text.as_str()))
        });
        match found {
            Some(i) => used[i] = true,
            None => mismatch.missing.push(want.clone()),
        }
    }
    mismatch.unexpected =
        reported.iter().zip(&used).filter(|(_, &u)| !u).map(|(r, _)| r.clone()).collect();
    mismatch
}

#[cfg(test)]
mod tests {
    use super::*;

    fn expected(line: usize, column: Option<usize>, text: &str) -> Expected {
        Expected { line, column, text: text.to_string() }
    }

    fn reported(line: usize, column: usize, message: &str) -> Reported {
        Reported {
            line,
            column,
            message: message.to_string(),
            code: Some("E0080".into()),
            rendered: String::new(),
        }
    }

    #[test]
    fn annotations_point_at_their_lines() {
        let source = "\
struct A; //~ ERROR first message
//~^ ERROR@8 second
fn f() {}

//~^^ ERROR two up
//~| ERROR same line as the one before
";
        let parsed = parse_annotations(source).unwrap();
        assert_eq!(
            parsed,
            vec![
                expected(1, None, "first message"),
                expected(1, Some(8), "second"),
                expected(3, None, "two up"),
                expected(3, None, "same line as the one before"),
            ]
        );
    }

    #[test]
    fn malformed_annotations_are_reported() {
        for source in [
            "//~^ ERROR above the first line",
            "//~| ERROR nothing before",
            "x //~ WARN not checked",
            "x //~ ERROR",
            "x //~ ERROR@ text",
            "x //~ ERROR@0 text",
            "x //~ ERRORtext",
        ] {
            assert!(parse_annotations(source).is_err(), "{source:?}");
        }
    }

    #[test]
    fn comparison_finds_missing_and_unexpected_errors() {
        let got = vec![
            reported(3, 5, "derive(Pod) was applied to a type with padding"),
            reported(7, 1, "other"),
        ];
        let all = [expected(3, None, "padding"), expected(7, Some(1), "other")];
        assert!(compare(&all, &got).is_empty());
        // By error code, too.
        assert!(
            compare(&[expected(3, Some(5), "E0080"), expected(7, None, "E0080")], &got).is_empty()
        );

        // An expectation on the wrong line, at the wrong column or with other text is missing,
        // and the error it should have matched is unexpected.
        for wrong in [
            expected(4, None, "padding"),
            expected(3, Some(6), "padding"),
            expected(3, None, "no padding"),
        ] {
            let mismatch = compare(&[wrong.clone(), all[1].clone()], &got);
            assert_eq!(
                mismatch,
                Mismatch { missing: vec![wrong], unexpected: vec![got[0].clone()] }
            );
        }

        // One error cannot satisfy two expectations.
        let twice = [expected(7, None, "other"), expected(7, None, "other")];
        let mismatch = compare(&twice, &got);
        assert_eq!(mismatch.missing, vec![twice[1].clone()]);
        assert_eq!(mismatch.unexpected, vec![got[0].clone()]);

        // A case with no annotations must compile.
        assert_eq!(compare(&[], &got).unexpected, got);
        assert!(compare(&[], &[]).is_empty());
    }

    #[test]
    fn errors_are_read_from_rustc_json() {
        let stderr = r#"{"$message_type":"diagnostic","message":"evaluation panicked: padding","code":{"code":"E0080","explanation":null},"level":"error","spans":[{"file_name":"/lib/core/macros.rs","line_start":40,"column_start":1,"is_primary":true,"expansion":{"span":{"file_name":"ui/pad.rs","line_start":3,"column_start":10,"is_primary":false,"expansion":null}}}],"children":[],"rendered":"error[E0080]: ..."}
{"$message_type":"diagnostic","message":"unused variable","code":null,"level":"warning","spans":[],"children":[],"rendered":""}
{"$message_type":"diagnostic","message":"no span here","code":null,"level":"error","spans":[],"children":[],"rendered":""}
{"$message_type":"diagnostic","message":"aborting due to 2 previous errors","code":null,"level":"error","spans":[],"children":[],"rendered":""}
thread 'rustc' panicked
"#;
        let (errors, other) = reported_errors(stderr, "ui/pad.rs");
        assert_eq!(errors.len(), 2);
        assert_eq!(
            (errors[0].line, errors[0].column, errors[0].code.as_deref()),
            (3, 10, Some("E0080"))
        );
        assert_eq!(errors[0].message, "evaluation panicked: padding");
        assert_eq!((errors[1].line, errors[1].message.as_str()), (0, "no span here"));
        assert_eq!(other, vec!["thread 'rustc' panicked".to_string()]);
    }
}
