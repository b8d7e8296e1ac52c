#pragma once

#include <functional>
#include <optional>
#include <string>

// libsndfile's handle, declared as its header does, so that callers need not include it.
typedef struct sf_private_tag SNDFILE;

namespace tdl::platform::audio {

// The bytes of a sound file of libsndfile `format` (SF_FORMAT_*), `channels` interleaved at
// `rate` Hz, which `write` fills through libsndfile's own write calls. Nothing when libsndfile
// refuses the format, `write` answers false, or the file cannot be closed.
std::optional<std::string> EncodeSoundFile(int format, int channels, int rate,
                                           const std::function<bool(SNDFILE*)>& write);

}  // namespace tdl::platform::audio
