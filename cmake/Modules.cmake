# Helpers that keep the build free of per-file lists: a new .cpp in a module folder or a
# new test file is picked up by the next configure.

function(throng_add_library name dir)
  file(GLOB_RECURSE _sources CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/${dir}/*.cpp)
  add_library(${name} OBJECT ${_sources})
endfunction()

# One GoogleTest executable per leaf folder of tests/ (tests/engine/core -> test_engine_core).
# Engine tests link the engine library alone: no game, no SDL, no GL. The others link the
# whole runtime. tests/support is compiled once, not into every program.
function(throng_add_test_suites root)
  file(GLOB_RECURSE _tests CONFIGURE_DEPENDS ${root}/*.cpp)
  set(_dirs)
  foreach(t IN LISTS _tests)
    get_filename_component(d ${t} DIRECTORY)
    if(NOT d MATCHES "/fixtures" AND NOT d MATCHES "/support" AND NOT d MATCHES "/linkcheck")
      list(APPEND _dirs ${d})
    endif()
  endforeach()
  list(REMOVE_DUPLICATES _dirs)
  # Support files compile once into object libraries (linked whole into each program, so
  # their static initialisers run): the ones that include only engine headers serve the
  # engine tests too, the rest only the game's.
  file(GLOB_RECURSE _support CONFIGURE_DEPENDS ${root}/support/*.cpp)
  set(_engine_support)
  set(_game_support)
  foreach(f IN LISTS _support)
    set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${f})  # its includes decide
    file(STRINGS ${f} _includes REGEX "^#include \"")
    list(FILTER _includes EXCLUDE REGEX "^#include \"(engine|support)/")
    if(_includes)
      list(APPEND _game_support ${f})
    else()
      list(APPEND _engine_support ${f})
    endif()
  endforeach()
  file(CONFIGURE OUTPUT ${CMAKE_BINARY_DIR}/test_support_empty.cpp CONTENT "// keeps a support library that has no files valid\n")
  foreach(part _engine_support _game_support)
    if(NOT ${part})
      set(${part} ${CMAKE_BINARY_DIR}/test_support_empty.cpp)
    endif()
  endforeach()
  add_library(throng_test_support_engine OBJECT ${_engine_support})
  target_include_directories(throng_test_support_engine PUBLIC ${root})
  target_link_libraries(throng_test_support_engine PUBLIC throng_engine_shared GTest::gtest)
  add_library(throng_test_support OBJECT ${_game_support})
  target_link_libraries(throng_test_support PUBLIC throng_test_support_engine throng_game_shared)
  foreach(d IN LISTS _dirs)
    file(RELATIVE_PATH rel ${root} ${d})
    string(REPLACE "/" "_" suffix ${rel})
    set(exe test_${suffix})
    file(GLOB _srcs CONFIGURE_DEPENDS ${d}/*.cpp)
    add_executable(${exe} ${_srcs})
    target_include_directories(${exe} PRIVATE ${root})
    if(rel MATCHES "^engine(/|$)")
      target_link_libraries(${exe} PRIVATE throng_test_support_engine throng_engine_shared)
    else()
      target_link_libraries(${exe} PRIVATE throng_test_support_engine throng_test_support throng_runtime)
    endif()
    target_link_libraries(${exe} PRIVATE GTest::gtest GTest::gtest_main GTest::gmock)
    gtest_discover_tests(${exe} WORKING_DIRECTORY ${CMAKE_SOURCE_DIR} DISCOVERY_TIMEOUT 60
      PROPERTIES ENVIRONMENT "THRONG_DATA_DIR=${CMAKE_BINARY_DIR}/testdata/${exe}")
  endforeach()
endfunction()

# A program linked against one library and what it needs, refusing any symbol left
# undefined in the libraries it loads; ctest runs it, so the layers are checked by the suite.
function(throng_add_link_check name source lib)
  add_executable(${name} ${source})
  target_link_libraries(${name} PRIVATE ${lib})
  target_link_options(${name} PRIVATE LINKER:--no-as-needed)
  if(NOT THRONG_FUZZ)
    target_link_options(${name} PRIVATE LINKER:--no-undefined LINKER:--no-allow-shlib-undefined)
  endif()
  add_test(NAME ${name} COMMAND ${name})
endfunction()
