// OpenSSL keeps some state per thread (error queue, random generator) and frees it when the
// thread ends. The task runtime's workers end only at exit, after OpenSSL has torn down its
// thread-local key, so that state looks leaked to LeakSanitizer. Only allocations made inside
// libcrypto are excused; libcrypto is built without frame pointers, so the callers are unknown.
extern "C" const char* __lsan_default_suppressions() { return "leak:libcrypto.so\n"; }
