# SPDX-License-Identifier: GPL-3.0-or-later
# The icon's pictures, one per size as the desktop's icon themes ask for them
# (the window's icon takes the same): sets SP_ICON_SIZES, and SP_ICON_PNGS,
# their paths in the folder given.
function(sp_icon_pictures folder)
  set(sizes 16 24 32 48 64 128 256)
  set(pictures "")
  foreach(size IN LISTS sizes)
    list(APPEND pictures ${folder}/${size}.png)
  endforeach()
  set(SP_ICON_SIZES ${sizes} PARENT_SCOPE)
  set(SP_ICON_PNGS ${pictures} PARENT_SCOPE)
endfunction()
