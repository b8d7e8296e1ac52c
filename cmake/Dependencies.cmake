# The Debian 12 stack the engine is built on; scripts/install-deps.sh installs it.
find_package(PkgConfig REQUIRED)
find_package(Threads REQUIRED)
find_package(SDL2 CONFIG REQUIRED)
find_package(pugixml CONFIG REQUIRED)
find_package(fmt CONFIG REQUIRED)
find_package(nlohmann_json CONFIG REQUIRED)
find_package(date CONFIG REQUIRED)
find_package(glm CONFIG REQUIRED)
find_package(OpenAL REQUIRED)
find_package(Freetype REQUIRED)
pkg_check_modules(EGL REQUIRED IMPORTED_TARGET egl)
pkg_check_modules(GLESV2 REQUIRED IMPORTED_TARGET glesv2)
pkg_check_modules(SNDFILE REQUIRED IMPORTED_TARGET sndfile)
pkg_check_modules(LUA53 REQUIRED IMPORTED_TARGET lua5.3-c++)
pkg_check_modules(STB REQUIRED IMPORTED_TARGET stb)
pkg_check_modules(WEBP REQUIRED IMPORTED_TARGET libwebp libwebpdemux)

set(TDL_CORE_LIBRARIES
  Threads::Threads
  SDL2::SDL2
  pugixml::pugixml
  fmt::fmt
  nlohmann_json::nlohmann_json
  date::date-tz
  glm::glm
  OpenAL::OpenAL
  Freetype::Freetype
  PkgConfig::EGL
  PkgConfig::GLESV2
  PkgConfig::SNDFILE
  PkgConfig::LUA53
)
# Image decoding and encoding stay inside the platform layer.
set(TDL_CORE_PRIVATE_LIBRARIES
  PkgConfig::STB
  PkgConfig::WEBP
)

if(TDL_BUILD_TESTS)
  find_package(GTest CONFIG REQUIRED)
endif()
if(TDL_BUILD_BENCH)
  find_package(benchmark CONFIG QUIET)
endif()
