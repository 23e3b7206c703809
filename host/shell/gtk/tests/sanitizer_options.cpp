// GTK, fontconfig and WebKit keep process-wide allocations they never free; LeakSanitizer would
// report them at every exit. Memory errors are still reported.
extern "C" const char* __asan_default_options() { return "detect_leaks=0"; }

// GLib, GTK and WebKit are not built for ThreadSanitizer: it cannot see how they synchronise, so
// the C library calls they make would be reported as races. Races in our own code still are.
extern "C" const char* __tsan_default_options() { return "ignore_noninstrumented_modules=1"; }
