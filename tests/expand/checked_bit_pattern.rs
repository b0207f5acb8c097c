// CheckedBitPattern: a struct, a fieldless enum, enums with fields in each representation, and
// what it refuses.
#[derive(CheckedBitPattern)]
#[repr(C)]
struct Flags { on: bool, level: u8 }

#[derive(CheckedBitPattern)]
#[repr(u8)]
enum Color { Red = 1, Green = 2, Blue = 4 }

#[derive(CheckedBitPattern)]
#[repr(C, u8)]
enum Tagged { A(u8), B { x: u16 }, C }

#[derive(CheckedBitPattern)]
#[repr(u16)]
enum Primitive { A(u8), B { x: u16 } }

#[derive(CheckedBitPattern)]
enum NoRepr { A, B }

#[derive(CheckedBitPattern)]
#[repr(C)]
union Refused { a: u8 }
