#pragma once
// For the targets that open Ogg streams. libvorbis is built without frame
// pointers, so the fast unwinder stops inside it, and the leak vorbisfile
// has on a damaged chained file (cmake/lsan.supp) then shows no vorbisfile
// frame for its suppression to match. The full unwinder sees the whole
// stack; only these targets pay for it.
extern "C" const char* __asan_default_options() { return "fast_unwind_on_malloc=0"; }
