# The Debian 12 stack the engine is built on; scripts/install-deps.sh installs it.
find_package(PkgConfig REQUIRED)
find_package(Threads REQUIRED)
find_package(SDL2 CONFIG REQUIRED)
find_package(pugixml CONFIG REQUIRED)
find_package(fmt CONFIG REQUIRED)
find_package(nlohmann_json CONFIG REQUIRED)
find_package(date CONFIG REQUIRED)
find_package(glm CONFIG REQUIRED)
find_package(TinyGLTF CONFIG REQUIRED)
find_package(OpenAL REQUIRED)
find_package(Freetype REQUIRED)
pkg_check_modules(EGL REQUIRED IMPORTED_TARGET egl)
pkg_check_modules(GLESV2 REQUIRED IMPORTED_TARGET glesv2)
pkg_check_modules(SNDFILE REQUIRED IMPORTED_TARGET sndfile)
pkg_check_modules(LUA53 REQUIRED IMPORTED_TARGET lua5.3-c++)
pkg_check_modules(STB REQUIRED IMPORTED_TARGET stb)
pkg_check_modules(WEBP REQUIRED IMPORTED_TARGET libwebp libwebpdemux)
pkg_check_modules(FFMPEG REQUIRED libavformat libavcodec libswresample libavutil)
# The 32-bit library: a tstring holds one code point per wchar_t.
pkg_check_modules(PCRE2 REQUIRED IMPORTED_TARGET libpcre2-32)
# The keyed hash that signs the save files, and the random bytes of the key.
pkg_check_modules(SODIUM REQUIRED IMPORTED_TARGET libsodium)

# What the core's public headers use: everything that links the core needs them too.
set(TDL_CORE_PUBLIC_LIBRARIES
  Threads::Threads
  pugixml::pugixml
  fmt::fmt
  nlohmann_json::nlohmann_json
  glm::glm
)
# What only the core's sources use; image decoding and encoding and regular expressions
# stay inside the platform layer. The rest of the stack (EGL, FreeType) is found here so that
# a missing package shows at configure time, and linked privately by the target whose
# sources use it.
set(TDL_CORE_PRIVATE_LIBRARIES
  SDL2::SDL2
  date::date-tz
  PkgConfig::EGL
  PkgConfig::GLESV2
  PkgConfig::STB
  PkgConfig::WEBP
  PkgConfig::LUA53
  OpenAL::OpenAL
  PkgConfig::SNDFILE
  TinyGLTF::TinyGLTF
  PkgConfig::PCRE2
  PkgConfig::SODIUM
  # FFmpeg's headers sit on the compiler's own search path. Its libraries are not linked:
  # the movie decoder opens them when the first movie plays.
  ${CMAKE_DL_LIBS}
)

if(TDL_BUILD_TESTS OR TDL_BUILD_BENCH)
  find_package(GTest CONFIG REQUIRED)
endif()
if(TDL_BUILD_BENCH)
  find_package(benchmark CONFIG QUIET)
endif()
