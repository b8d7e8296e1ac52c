#include "Platform/Time/LocalTime.h"

#include <time.h>

namespace tdl::platform {

std::string FormatLocalTimeNow(const std::string& format) {
    const time_t now = time(nullptr);
    struct tm local {};
    if (localtime_r(&now, &local) == nullptr) return std::string();
    char buffer[80];
    const size_t length = strftime(buffer, sizeof buffer, format.c_str(), &local);
    return std::string(buffer, length);
}

}  // namespace tdl::platform
