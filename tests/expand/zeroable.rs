// Zeroable: a struct, a union, enums with a zero variant, custom bounds, and enums it refuses.
#[derive(Zeroable)]
struct Plain { a: u32, b: [u8; 4] }

#[derive(Zeroable)]
union Either { a: u32, b: f32 }

#[derive(Zeroable)]
#[repr(u8)]
enum Level { Off = 0, Low, High }

#[derive(Zeroable)]
#[repr(C, i32)]
enum Shape { Empty, Circle(f32), Square { side: f32 } }

#[derive(Zeroable)]
#[zeroable(bound = "T: Copy")]
struct Bounded<T> { value: T }

#[derive(Zeroable)]
#[repr(u8)]
enum NoZero { A = 1, B = 2 }

#[derive(Zeroable)]
enum NoRepr { A, B }
