# The engine is one static library per layer, low to high; each links only the layers below
# it, so a call that runs up a layer has no definition to link against. Code/README.md draws
# the layers and says what each holds.
#
# A source belongs to the layer of its folder. The rules are tried in order and the first
# whose pattern matches the path below Code/ wins; the few files that sit beside the code
# they serve but belong to a lower layer come first, each with its reason.
set(TDL_LAYERS platform util records objects managers handlers core)

set(TDL_LAYER_RULES
  # The checks of user variables work on the records; they stay beside the other helpers.
  "^89\\.Misc/HelperVars\\." records
  # The path and stream vocabulary of the loader, and the access it installs, are plain
  # values the XML helpers use; the loader's folder is where they are specified.
  "^88\\.Managers/ResourceMgrs/00/(NFilepath|StreamLoadTypes|StreamAccess)" util
  # The scoped log clock logs through the log sink, as the other utilities do.
  "^88\\.Managers/LogMgr/LogClock\\." util
  # The decoded sound and its player are what sound objects hold; the pool above them
  # installs the hooks they load through.
  "^88\\.Managers/ResourceMgrs/AudioMgr/(AudioData|SoundPlayer)\\." objects
  # The picture image objects hold; the texture pool above it hands it out.
  "^88\\.Managers/ResourceMgrs/TextureMgr/Texture\\." objects
  # The tween record the tween component holds; the manager above it steps it.
  "^88\\.Managers/TweenMgr/Tween/TweenInfo(_save)?\\." objects
  # The font, its glyphs and their pictures are what text objects draw with; the font pool
  # above them hands fonts out through the font hooks.
  "^88\\.Managers/ResourceMgrs/FontMgr/(Font|Glyph|GlyphAtlas|GlyphTexture|FontHooks)\\." objects
  # Plain values kept beside the code that works with them belong to the records.
  "^80\\.Obj/00/LineTrackVar\\." records
  "^88\\.Managers/VarParserMgr/(VNVar|Token|TokenType|ListToken|HashMapToken|VarNameRules)" records
  "^Platform/" platform
  "^(90\\.Utility|89\\.Misc)/" util
  "^00\\.Core/CoreMgr" core
  "^00\\.Core/" records
  "^(80\\.Obj|81\\.Components)/" objects
  "^88\\.Managers/" managers
  "^87\\.CmdHandlers/" handlers
)

# tdl_layer_of(<path below Code/> <out variable>): the layer of a source, empty for none.
function(tdl_layer_of path out)
  set(rules ${TDL_LAYER_RULES})
  list(LENGTH rules count)
  math(EXPR last "${count} - 1")
  foreach(index RANGE 0 ${last} 2)
    list(GET rules ${index} pattern)
    if(path MATCHES "${pattern}")
      math(EXPR next "${index} + 1")
      list(GET rules ${next} layer)
      set(${out} ${layer} PARENT_SCOPE)
      return()
    endif()
  endforeach()
  set(${out} "" PARENT_SCOPE)
endfunction()

# tdl_engine_settings(<target>): what every engine library is built with: the one include
# root, the libraries the engine's headers use (public) and those only its sources use.
function(tdl_engine_settings target)
  target_include_directories(${target} PUBLIC "${CMAKE_SOURCE_DIR}/Code")
  target_link_libraries(${target} PUBLIC ${TDL_CORE_PUBLIC_LIBRARIES}
    PRIVATE ${TDL_CORE_PRIVATE_LIBRARIES} ${FREETYPE_LIBRARIES})
endfunction()

# tdl_add_layers(<sources>): makes tdl_<layer> for every layer, each linking the one below
# it privately, and a link check for every layer but the top (see below).
function(tdl_add_layers)
  foreach(layer IN LISTS TDL_LAYERS)
    set(sources_${layer} "")
  endforeach()
  foreach(source IN LISTS ARGN)
    file(RELATIVE_PATH path "${CMAKE_SOURCE_DIR}/Code" "${source}")
    tdl_layer_of("${path}" layer)
    if(NOT layer)
      message(FATAL_ERROR "Code/${path} is in no layer: give its folder a rule in cmake/Layers.cmake")
    endif()
    list(APPEND sources_${layer} "${source}")
  endforeach()

  set(below "")
  foreach(layer IN LISTS TDL_LAYERS)
    set(target tdl_${layer})
    add_library(${target} STATIC ${sources_${layer}})
    tdl_engine_settings(${target})
    if(below)
      target_link_libraries(${target} PRIVATE ${below})
    endif()
    tdl_warnings(${target})
    tdl_precompile(${target} REUSE_FROM tdl_pch)
    set(below ${target})
  endforeach()

  # The link check of a layer: a program made of every object of the layer, linked against
  # the layers below and nothing above. A call that runs up a layer is an undefined symbol
  # here, so the build stops and names it. The top layer has nothing above it to check.
  foreach(layer IN LISTS TDL_LAYERS)
    if(NOT layer STREQUAL "core")
      set(check tdl_layer_check_${layer})
      add_executable(${check} "${CMAKE_SOURCE_DIR}/cmake/LayerCheck.cpp")
      target_link_libraries(${check} PRIVATE "$<LINK_LIBRARY:WHOLE_ARCHIVE,tdl_${layer}>")
    endif()
  endforeach()
endfunction()
