// LeakSanitizer's end-of-process scan reads the dynamic TLS blocks it saw handed out. In the
// test processes (the GL driver's threads, SDL, the player's child processes) it has recorded
// a bogus block starting near address 0 and crashed in its own scan ("Tracer caught signal
// 11") after every test had passed. The scan leaves dynamic TLS out: thread stacks, static TLS
// and globals are still scanned, and a block reachable only from dynamic TLS would show as a
// leak rather than be missed. Linked into every test program.
extern "C" const char* __asan_default_options() { return "intercept_tls_get_addr=0"; }
