# SPDX-License-Identifier: GPL-3.0-or-later
# The tests of the layers up to the core: a folder under tests/ for each
# layer, named after it, and a GoogleTest program for each folder. Built for
# Windows too (./dev windows-check runs them under Wine).
if(CMAKE_CROSSCOMPILING)
  # GoogleTest built from Debian's sources for the target.
  set(gtest_force_shared_crt ON CACHE BOOL "" FORCE)
  set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
  add_subdirectory(/usr/src/googletest ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL)
else()
  find_package(GTest REQUIRED)
endif()
include(GoogleTest)

# The program target made of every .cpp of the calling folder and the
# recording canvas. A layer's tests check it alone and also through whole
# runs of the calculation, so every program links the core, which brings the
# layers below it.
function(sp_layer_tests target)
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  add_executable(${target} ${sources} ${PROJECT_SOURCE_DIR}/tests/support/recording_canvas.cpp)
  target_include_directories(${target} PRIVATE ${PROJECT_SOURCE_DIR})
  target_link_libraries(${target} PRIVATE sounderplan_core GTest::gtest GTest::gtest_main)
  if(NOT CMAKE_CROSSCOMPILING)
    gtest_discover_tests(${target} DISCOVERY_TIMEOUT 60 NO_PRETTY_VALUES)
  endif()
endfunction()
