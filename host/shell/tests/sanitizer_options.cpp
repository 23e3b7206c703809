// GTK, fontconfig and WebKit keep process-wide allocations they never free; LeakSanitizer would
// report them at every exit. Memory errors are still reported.
extern "C" const char* __asan_default_options() { return "detect_leaks=0"; }
