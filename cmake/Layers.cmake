# The engine is one static library per layer, low to high. Each checked layer is linked on
# its own against the layers below it, so a call that runs up a layer has no definition to
# link against. Code/README.md draws the layers and says what each holds.
#
# A source belongs to the layer of its folder. The rules are tried in order and the first
# whose pattern matches the path below Code/ wins; the few files that sit beside the code
# they serve but belong to a lower layer come first, each with its reason.
set(TDL_LAYERS platform util records services objects directors handlers core)

set(TDL_LAYER_RULES
  # The checks of user variables work on the records; they stay beside the other helpers.
  "^89\\.Misc/HelperVars\\." records
  # The path and stream vocabulary of the loader, and the access it installs, are plain
  # values the XML helpers use; the loader's folder is where they belong.
  "^88\\.Managers/ResourceMgrs/00/(NFilepath|StreamLoadTypes|StreamAccess)" util
  # The answer of a command and the state of a playable thing are plain values that the
  # services hand back too.
  "^88\\.Managers/CommandMgr/CommandResult\\.|^81\\.Components/Playable/PlayState\\." records
  # The picture record the sprite animation hands out is what the sprite draws take.
  "^81\\.Components/SpriteAnimation/TextureInfo\\." services
  # The tween record the tween component holds and saves.
  "^88\\.Managers/TweenMgr/Tween/TweenInfo(_save)?\\." objects
  # The tile-map pool holds the map component that the map objects share.
  "^88\\.Managers/ResourceMgrs/TilemapBufferMgr/" objects
  # Plain values kept beside the code that works with them belong to the records.
  "^80\\.Obj/00/LineTrackVar\\." records
  "^88\\.Managers/VarParserMgr/(VNVar|Token|TokenType|ListToken|HashMapToken|ValueBounds|HeldTexts|SharedText)" records
  "^Platform/" platform
  "^(90\\.Utility|89\\.Misc)/" util
  "^00\\.Core/CoreMgr" core
  "^00\\.Core/" records
  "^88\\.Managers/(ResourceMgrs|BufferMgr|TimeMgr|LogMgr|RenderMgr/GLState)/" services
  "^(80\\.Obj|81\\.Components)/" objects
  "^88\\.Managers/" directors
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

# tdl_add_layers(<sources>): makes tdl_<layer> for every layer, tdl_core linking all the
# others, and a link check for every other layer (see below).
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

  foreach(layer IN LISTS TDL_LAYERS)
    set(target tdl_${layer})
    add_library(${target} STATIC ${sources_${layer}})
    tdl_engine_settings(${target})
    tdl_warnings(${target})
    tdl_precompile(${target} REUSE_FROM tdl_pch)
  endforeach()

  # The link check of a layer: a program made of every object of the layer, linked against
  # the layers below and nothing above. A call that runs up a layer is an undefined symbol
  # here, so the build stops and names it. The layers below are one group, which the linker
  # searches until nothing more resolves, so their own order does not matter.
  set(below "")
  foreach(layer IN LISTS TDL_LAYERS)
    string(REPLACE ";" "," group "${below}")
    if(layer STREQUAL "core")
      # Whatever links the top layer links every layer, as one group for the same reason.
      target_link_libraries(tdl_core PRIVATE "$<LINK_GROUP:RESCAN,${group}>")
    else()
      set(check tdl_layer_check_${layer})
      add_executable(${check} "${CMAKE_SOURCE_DIR}/cmake/LayerCheck.cpp")
      target_link_libraries(${check} PRIVATE "$<LINK_LIBRARY:WHOLE_ARCHIVE,tdl_${layer}>")
      if(group)
        target_link_libraries(${check} PRIVATE "$<LINK_GROUP:RESCAN,${group}>")
      endif()
    endif()
    list(APPEND below tdl_${layer})
  endforeach()
endfunction()
