//! The owned forms free every allocation they reuse with the layout it was allocated with, and
//! report allocation failure: under a global allocator that records the layout of each live
//! allocation, checks it when it is freed or grown, and refuses requests past a limit.
#![cfg(feature = "alloc")]

use std::alloc::{GlobalAlloc, Layout, System};
use std::sync::atomic::{AtomicUsize, Ordering};
use std::sync::Mutex;

use memcraft::{checked, CastError};

/// Requests of this many bytes or more get a null pointer, as an exhausted allocator gives.
const REFUSED_FROM: usize = 1 << 40;
const SLOTS: usize = 4096;

/// One live allocation: address, size, alignment (address 0: a free slot).
type Slot = (usize, usize, usize);

struct Checking {
    live: Mutex<[Slot; SLOTS]>,
    /// Frees and reallocations whose layout differed from the recorded one.
    mismatches: AtomicUsize,
}

static ALLOCATOR: Checking =
    Checking { live: Mutex::new([(0, 0, 0); SLOTS]), mismatches: AtomicUsize::new(0) };

#[global_allocator]
static GLOBAL: &Checking = &ALLOCATOR;

impl Checking {
    fn record(&self, pointer: *mut u8, layout: Layout) {
        if pointer.is_null() {
            return;
        }
        let mut live = self.live.lock().unwrap_or_else(|e| e.into_inner());
        // A full table leaves the allocation untracked: it is then not checked.
        if let Some(slot) = live.iter_mut().find(|slot| slot.0 == 0) {
            *slot = (pointer as usize, layout.size(), layout.align());
        }
    }

    /// Forgets the allocation at `pointer`, and returns the layout it was made with when that
    /// differs from `layout` (counting the mismatch).
    fn forget(&self, pointer: *mut u8, layout: Layout) -> Option<Layout> {
        let mut live = self.live.lock().unwrap_or_else(|e| e.into_inner());
        let slot = live.iter_mut().find(|slot| slot.0 == pointer as usize)?;
        let (_, size, align) = std::mem::take(slot);
        if (size, align) == (layout.size(), layout.align()) {
            return None;
        }
        self.mismatches.fetch_add(1, Ordering::SeqCst);
        Layout::from_size_align(size, align).ok()
    }
}

unsafe impl GlobalAlloc for &Checking {
    unsafe fn alloc(&self, layout: Layout) -> *mut u8 {
        if layout.size() >= REFUSED_FROM {
            return std::ptr::null_mut();
        }
        let pointer = unsafe { System.alloc(layout) };
        self.record(pointer, layout);
        pointer
    }

    unsafe fn alloc_zeroed(&self, layout: Layout) -> *mut u8 {
        if layout.size() >= REFUSED_FROM {
            return std::ptr::null_mut();
        }
        let pointer = unsafe { System.alloc_zeroed(layout) };
        self.record(pointer, layout);
        pointer
    }

    unsafe fn dealloc(&self, pointer: *mut u8, layout: Layout) {
        // A wrong layout is counted, and the memory freed with the right one.
        let actual = self.forget(pointer, layout).unwrap_or(layout);
        unsafe { System.dealloc(pointer, actual) }
    }

    unsafe fn realloc(&self, pointer: *mut u8, layout: Layout, new_size: usize) -> *mut u8 {
        if new_size >= REFUSED_FROM {
            return std::ptr::null_mut();
        }
        let actual = self.forget(pointer, layout).unwrap_or(layout);
        let grown = unsafe { System.realloc(pointer, actual, new_size) };
        if grown.is_null() {
            self.record(pointer, actual);
        } else {
            self.record(grown, Layout::from_size_align(new_size, actual.align()).unwrap());
        }
        grown
    }
}

fn mismatches() -> usize {
    ALLOCATOR.mismatches.load(Ordering::SeqCst)
}

/// The tests below share the counter, so they run one at a time.
static SERIAL: Mutex<()> = Mutex::new(());

/// Runs `work` and asserts that it freed nothing with a wrong layout.
fn no_mismatch(what: &str, work: impl FnOnce()) {
    let before = mismatches();
    work();
    assert_eq!(mismatches(), before, "{what} freed an allocation with another layout");
}

#[test]
fn the_allocator_notices_a_wrong_layout() {
    let _serial = SERIAL.lock().unwrap_or_else(|e| e.into_inner());
    let before = mismatches();
    let layout = Layout::from_size_align(16, 8).unwrap();
    unsafe {
        let pointer = std::alloc::alloc(layout);
        assert!(!pointer.is_null());
        std::alloc::dealloc(pointer, Layout::from_size_align(16, 4).unwrap());
    }
    assert_eq!(mismatches(), before + 1);
}

#[test]
fn reused_allocations_are_freed_with_their_layout() {
    let _serial = SERIAL.lock().unwrap_or_else(|e| e.into_inner());
    no_mismatch("cast_vec", || {
        let mut pixels: Vec<[u8; 4]> = Vec::with_capacity(3);
        pixels.extend([[1, 2, 3, 4], [5, 6, 7, 8]]);
        let address = pixels.as_ptr() as usize;
        let mut bytes: Vec<u8> = memcraft::cast_vec(pixels);
        assert_eq!((bytes.as_ptr() as usize, bytes.capacity()), (address, 12));
        bytes.push(9);
        bytes.extend_from_slice(&[0; 64]);
    });
    no_mismatch("cast_vec of a capacity that is shrunk first", || {
        let mut odd: Vec<u8> = Vec::with_capacity(5);
        odd.extend([1, 2, 3, 4]);
        if let Ok(pairs) = memcraft::try_cast_vec::<u8, [u8; 2]>(odd) {
            assert_eq!(pairs, [[1, 2], [3, 4]]);
        }
    });
    no_mismatch("cast_slice_box", || {
        let words: Box<[[u16; 2]]> = vec![[1, 2]; 3].into_boxed_slice();
        let halves: Box<[u16]> = memcraft::cast_slice_box(words);
        assert_eq!(halves.len(), 6);
    });
    no_mismatch("cast_box", || {
        let boxed: Box<[u32; 4]> = memcraft::cast_box(Box::new([7i32; 4]));
        assert_eq!(*boxed, [7; 4]);
    });
    no_mismatch("checked::cast_vec", || {
        let mut words: Vec<u32> = Vec::with_capacity(7);
        words.extend([0x41, 0x42]);
        let address = words.as_ptr() as usize;
        let mut text: Vec<char> = checked::cast_vec(words);
        assert_eq!((text.as_ptr() as usize, text.capacity()), (address, 7));
        text.extend(['c'; 40]);
        let (error, back) = checked::try_cast_vec::<u32, char>(vec![0xD800; 3]).unwrap_err();
        assert_eq!((error, back.capacity()), (CastError::InvalidBitPattern, 3));
    });
    no_mismatch("checked::cast_slice_box", || {
        let flags: Box<[bool]> = checked::cast_slice_box(vec![1u8, 0, 1].into_boxed_slice());
        assert_eq!(&*flags, [true, false, true]);
    });
    no_mismatch("checked::cast_box", || {
        let letter: Box<char> = checked::cast_box(Box::new(0x1F600u32));
        assert_eq!(*letter, '😀');
    });
    no_mismatch("zeroed and collected vectors", || {
        let mut zeros: Vec<u64> = memcraft::zeroed_vec(5);
        zeros.push(1);
        memcraft::zeroed_extend(&mut zeros, 100);
        let boxed: Box<[u16]> = memcraft::zeroed_slice_box(9);
        let mut words: Vec<u32> = memcraft::collect_vec(&[1u8; 13][1..]);
        words.extend([2; 30]);
        let chars: Vec<char> = checked::collect_vec(&[0x41, 0, 0, 0]);
        drop((zeros, boxed, words, chars, memcraft::zeroed_box::<[u8; 300]>()));
    });
}

#[test]
fn refused_allocations_are_errors_of_the_fallible_forms() {
    let _serial = SERIAL.lock().unwrap_or_else(|e| e.into_inner());
    let huge = REFUSED_FROM;
    assert_eq!(memcraft::try_zeroed_vec::<u8>(huge).err(), Some(CastError::AllocationFailed));
    assert_eq!(
        memcraft::try_zeroed_slice_box::<u32>(huge / 4).err(),
        Some(CastError::AllocationFailed)
    );
    assert_eq!(
        memcraft::try_zeroed_box::<[u8; REFUSED_FROM]>().err(),
        Some(CastError::AllocationFailed)
    );

    let mut kept = vec![1u8, 2, 3];
    assert_eq!(memcraft::try_zeroed_extend(&mut kept, huge), Err(CastError::AllocationFailed));
    assert_eq!(kept, [1, 2, 3]);
    // Past isize::MAX is a size overflow, whatever the allocator would say.
    assert_eq!(
        memcraft::try_zeroed_extend(&mut kept, isize::MAX as usize),
        Err(CastError::SizeOverflow)
    );
}
