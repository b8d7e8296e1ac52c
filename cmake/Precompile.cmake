# Precompiled headers: the standard library, fmt and pugixml for the engine, GoogleTest on
# top for the tests. Parsing them is most of the front end's time in a typical file; the
# engine's own headers stay out, so that changing one rebuilds only its includers. The one
# engine header here is named from the include root, not by its absolute path, so that the
# generated header reads the same in every checkout and the compiler cache is shared.
set(TDL_PCH_CORE_HEADERS
  <algorithm> <atomic> <cmath> <cstdint> <deque> <functional> <list> <map> <memory> <mutex>
  <optional> <string> <string_view> <unordered_map> <unordered_set> <utility> <vector>
  <pugixml.hpp>
  <90.Utility/Foundation/WideFormat.h>)
set(TDL_PCH_TEST_HEADERS ${TDL_PCH_CORE_HEADERS}
  <chrono> <sstream> <thread> <gtest/gtest.h> <gmock/gmock.h>)

# tdl_precompile(target CORE|TESTS) gives the target a header of its own;
# tdl_precompile(target REUSE_FROM other) shares the other's, for targets compiled with the
# same flags. The engine's header is not shared: its libraries' private definitions make it
# invalid for the programs that link the engine. Without TDL_PCH (to check that every file includes what it uses) it does nothing.
function(tdl_precompile target)
  if(NOT TDL_PCH)
    return()
  endif()
  if(ARGV1 STREQUAL "REUSE_FROM")
    target_precompile_headers(${target} REUSE_FROM ${ARGV2})
  elseif(ARGV1 STREQUAL "TESTS")
    target_precompile_headers(${target} PRIVATE ${TDL_PCH_TEST_HEADERS})
  else()
    target_precompile_headers(${target} PRIVATE ${TDL_PCH_CORE_HEADERS})
  endif()
endfunction()
