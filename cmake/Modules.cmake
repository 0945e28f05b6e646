# Helpers that keep the build free of per-file lists: a new .cpp in a module folder or a
# new test file is picked up by the next configure.

function(throng_add_library name dir)
  file(GLOB_RECURSE _sources CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/${dir}/*.cpp)
  add_library(${name} OBJECT ${_sources})
endfunction()

# One GoogleTest executable per leaf folder of tests/ (tests/engine/core -> test_engine_core).
function(throng_add_test_suites root)
  file(GLOB_RECURSE _tests CONFIGURE_DEPENDS ${root}/*.cpp)
  set(_dirs)
  foreach(t IN LISTS _tests)
    get_filename_component(d ${t} DIRECTORY)
    if(NOT d MATCHES "/fixtures" AND NOT d MATCHES "/support")
      list(APPEND _dirs ${d})
    endif()
  endforeach()
  list(REMOVE_DUPLICATES _dirs)
  file(GLOB_RECURSE _support CONFIGURE_DEPENDS ${root}/support/*.cpp)
  foreach(d IN LISTS _dirs)
    file(RELATIVE_PATH rel ${root} ${d})
    string(REPLACE "/" "_" suffix ${rel})
    set(exe test_${suffix})
    file(GLOB _srcs CONFIGURE_DEPENDS ${d}/*.cpp)
    add_executable(${exe} ${_srcs} ${_support})
    target_include_directories(${exe} PRIVATE ${root})
    target_link_libraries(${exe} PRIVATE throng_runtime GTest::gtest GTest::gtest_main GTest::gmock)
    gtest_discover_tests(${exe} WORKING_DIRECTORY ${CMAKE_SOURCE_DIR} DISCOVERY_TIMEOUT 60
      PROPERTIES ENVIRONMENT "THRONG_DATA_DIR=${CMAKE_BINARY_DIR}/testdata/${exe}")
  endforeach()
endfunction()
