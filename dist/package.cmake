# SPDX-License-Identifier: GPL-3.0-or-later
# The Debian package, built by CPack from what `cmake --install` installs:
#   cpack --config build/CPackConfig.cmake -B build    (./dev package does it)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME sounderplan)
set(CPACK_PACKAGE_VENDOR "SounderPlan developers")
set(CPACK_PACKAGE_CONTACT "${SP_MAINTAINER}")
set(CPACK_PACKAGE_VERSION "${PROJECT_VERSION}")
set(CPACK_PACKAGE_HOMEPAGE_URL "${SP_HOMEPAGE}")
set(CPACK_RESOURCE_FILE_LICENSE "${PROJECT_SOURCE_DIR}/LICENSE")
# A package installs under /usr, whatever prefix the build was configured for.
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)

set(CPACK_DEBIAN_PACKAGE_NAME sounderplan)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${SP_MAINTAINER}")
set(CPACK_DEBIAN_PACKAGE_SECTION science)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "${SP_HOMEPAGE}")
# The first line is the synopsis; CPack indents the rest and writes an empty
# line as " .".
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION "plan the sound warning devices of a room
SounderPlan computes, for one rectangular room, how many sounders (sound
warning devices) are needed so that the warning signal is at least 15 dB
above the noise everywhere on the listening plane 1.5 m above the floor, and
where each one goes, for ceiling or wall mounting.

The window recomputes on every keystroke and shows the count, a table of
positions and a plan of the room to scale; the plan, the table and an A4
report can be copied, saved and printed, and a coverage check measures the
level that the layout gives. Its texts are in Russian. sounderplan-cli does
the same calculation from the command line.")

# The libraries come from the binaries (dpkg-shlibdeps). What they cannot
# show: the fonts that the window and the report ask for by name (Tahoma from
# Wine's fonts, which the window loads from its file, Times New Roman and
# Liberation Sans from Liberation, DejaVu for the rest) and Qt's Russian
# texts for its own dialogs. The platform plugins for X11 and offscreen and
# the PNG reader come with libqt6gui6, which the binaries need anyway.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS
  "fonts-dejavu-core, fonts-liberation, fonts-wine, qt6-translations-l10n")
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)

include(CPack)
