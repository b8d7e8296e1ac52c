#pragma once

namespace tdl {

// Drains the GL errors: each is reported as a failed check naming the caller's file and
// line, and out of GPU memory also releases the unused resources. True when there was none.
bool CECORE_CHECK_RENDERER_STATUS_IMPL(const char* file, int line);
// The check, only while the core runs without managers (run mode 3), where tests draw.
void CheckRendererStatus(const char* file, int line);
void CheckRendererStatusForced(const char* file, int line);

}  // namespace tdl
