# SPDX-License-Identifier: GPL-3.0-or-later
# Every include between the layers points down:
#   app, cli -> qt -> floorplan -> exchange -> project -> economy -> core ->
#   planning, drawing, coverage -> model
# A layer may include its own folder and the layers below it; planning,
# drawing and coverage are siblings that never include each other, and no
# product code includes the tests. Run as: cmake -DSOURCE_DIR=<root> -P <this>.

cmake_policy(VERSION 3.25)

set(below_model "")
set(below_planning model)
set(below_drawing model)
set(below_coverage model)
set(below_core planning drawing coverage model)
set(below_economy core planning drawing coverage model)
set(below_project economy core planning drawing coverage model)
set(below_exchange project economy core planning drawing coverage model)
set(below_floorplan exchange project economy core planning drawing coverage model)
set(below_qt floorplan exchange project economy core planning drawing coverage model)
set(below_app qt floorplan exchange project economy core planning drawing coverage model)
set(below_cli qt floorplan exchange project economy core planning drawing coverage model)
set(folders model planning drawing coverage core economy project exchange floorplan qt app cli tests bench)

set(broken "")
foreach(layer model planning drawing coverage core economy project exchange floorplan qt app cli)
  file(GLOB_RECURSE sources "${SOURCE_DIR}/${layer}/*.h" "${SOURCE_DIR}/${layer}/*.cpp")
  foreach(source IN LISTS sources)
    file(STRINGS "${source}" includes REGEX "^[ \t]*#[ \t]*include[ \t]*\"")
    foreach(line IN LISTS includes)
      string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*\"([^\"]*)\".*" "\\1" included "${line}")
      file(RELATIVE_PATH where "${SOURCE_DIR}" "${source}")
      if(included MATCHES "\\.\\.")
        list(APPEND broken "${where}: \"${included}\" climbs out of its folder")
      elseif(included MATCHES "^([^/]+)/")
        set(folder "${CMAKE_MATCH_1}")
        if(NOT folder STREQUAL layer AND NOT folder IN_LIST below_${layer}
           AND folder IN_LIST folders)
          list(APPEND broken "${where}: \"${included}\" points up or sideways from ${layer}")
        endif()
      elseif(NOT included MATCHES "^ui_.*\\.h$" AND NOT included MATCHES "\\.moc$")
        # Files are included by their folder's path, so that the direction
        # shows; only what the build generates has none.
        list(APPEND broken "${where}: \"${included}\" names no folder")
      endif()
    endforeach()
  endforeach()
endforeach()

if(broken)
  list(JOIN broken "\n  " text)
  message(FATAL_ERROR "Includes against the layers:\n  ${text}")
endif()
message(STATUS "Every include between the layers points down.")
