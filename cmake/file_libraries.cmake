# SPDX-License-Identifier: GPL-3.0-or-later
# The CAD and spreadsheet libraries, once for every layer that links them:
# sp::dxflib and sp::xlsxwriter. Debian's own through pkg-config; for Windows
# the static ones that dist/windows/build-deps made (SP_WINDOWS_LIBRARIES),
# by their files, with the static zlib that libxlsxwriter needs after it.
if(CMAKE_CROSSCOMPILING)
  if(NOT SP_WINDOWS_LIBRARIES)
    message(FATAL_ERROR "SP_WINDOWS_LIBRARIES names the libraries built by dist/windows/build-deps")
  endif()
  add_library(sp::dxflib STATIC IMPORTED GLOBAL)
  set_target_properties(sp::dxflib PROPERTIES
    IMPORTED_LOCATION ${SP_WINDOWS_LIBRARIES}/lib/libdxflib.a
    INTERFACE_INCLUDE_DIRECTORIES ${SP_WINDOWS_LIBRARIES}/include/dxflib)
  find_library(SP_WINDOWS_ZLIB NAMES libz.a REQUIRED)
  add_library(sp::xlsxwriter STATIC IMPORTED GLOBAL)
  set_target_properties(sp::xlsxwriter PROPERTIES
    IMPORTED_LOCATION ${SP_WINDOWS_LIBRARIES}/lib/libxlsxwriter.a
    INTERFACE_INCLUDE_DIRECTORIES ${SP_WINDOWS_LIBRARIES}/include
    INTERFACE_LINK_LIBRARIES ${SP_WINDOWS_ZLIB})
else()
  find_package(PkgConfig REQUIRED)
  pkg_check_modules(SP_DXFLIB REQUIRED IMPORTED_TARGET GLOBAL dxflib)
  pkg_check_modules(SP_XLSXWRITER REQUIRED IMPORTED_TARGET GLOBAL xlsxwriter)
  add_library(sp::dxflib ALIAS PkgConfig::SP_DXFLIB)
  add_library(sp::xlsxwriter ALIAS PkgConfig::SP_XLSXWRITER)
endif()
