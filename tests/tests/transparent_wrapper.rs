//! TransparentWrapper derived on newtypes and used to wrap and peel values, references and
//! slices without copying.

use core::marker::PhantomData;

use memcraft::TransparentWrapper;

#[derive(Clone, Copy, Debug, PartialEq, TransparentWrapper)]
#[repr(transparent)]
struct Meters(f64);

// The wrapped type named by the attribute; the other field is zero-sized and zeroable.
#[derive(Debug, PartialEq, TransparentWrapper)]
#[repr(transparent)]
#[transparent(u32)]
struct Id<T> {
    marker: PhantomData<T>,
    raw: u32,
}

// Generic over the wrapped type, with the user's where clause on the impl.
#[derive(Debug, PartialEq, TransparentWrapper)]
#[repr(transparent)]
struct Labelled<T>
where
    T: Copy,
{
    value: T,
}

// An unsized wrapped type.
#[derive(TransparentWrapper)]
#[repr(transparent)]
struct Text([u8]);

fn peel_all<W: TransparentWrapper<T>, T: Copy>(wrappers: &[W]) -> Vec<T> {
    W::peel_slice(wrappers).to_vec()
}

#[test]
fn values_round_trip() {
    let m = Meters::wrap(2.5);
    assert_eq!(m, Meters(2.5));
    assert_eq!(m.peel(), 2.5);

    let id: Id<String> = Id::wrap(7);
    assert_eq!(id.raw, 7);
    assert_eq!(id.peel(), 7);
    assert_eq!(Labelled::wrap('x').peel(), 'x');
}

#[test]
fn references_round_trip() {
    let mut raw = 10u32;
    let id: &Id<()> = Id::wrap_ref(&raw);
    assert_eq!(id.raw, 10);
    assert!(core::ptr::eq(Id::peel_ref(id), &raw));

    let id: &mut Id<()> = Id::wrap_mut(&mut raw);
    id.raw += 1;
    *Id::peel_mut(id) *= 2;
    assert_eq!(raw, 22);

    let bytes = b"hello";
    let text: &Text = Text::wrap_ref(bytes.as_slice());
    assert_eq!(text.0.len(), 5);
    assert!(core::ptr::eq(Text::peel_ref(text), bytes.as_slice()));

    let mut buffer = *b"abc";
    let text: &mut Text = Text::wrap_mut(buffer.as_mut_slice());
    text.0[0] = b'X';
    Text::peel_mut(text)[2] = b'Z';
    assert_eq!(&buffer, b"XbZ");
}

#[test]
fn slices_round_trip() {
    let mut lengths = [1.0, 2.0, 3.5];
    let meters: &[Meters] = Meters::wrap_slice(&lengths);
    assert_eq!(meters, [Meters(1.0), Meters(2.0), Meters(3.5)]);
    assert!(core::ptr::eq(Meters::peel_slice(meters), &lengths[..]));
    assert_eq!(peel_all(meters), vec![1.0, 2.0, 3.5]);

    let meters: &mut [Meters] = Meters::wrap_slice_mut(&mut lengths);
    meters[1].0 = 4.0;
    Meters::peel_slice_mut(meters)[2] = 5.0;
    assert_eq!(lengths, [1.0, 4.0, 5.0]);

    let ids: &[Id<u8>] = Id::wrap_slice(&[3, 4]);
    assert_eq!(ids.iter().map(|id| id.raw).collect::<Vec<_>>(), [3, 4]);
    assert_eq!(Labelled::wrap_slice(&[1u8, 2])[1], Labelled { value: 2 });
}
