# Installs the build into PREFIX and runs the installed rvxinfo (through its launcher on the
# PATH) on MAP; fails unless the programs, the data files and the launchers are in place and the
# map is read from the installed folder.
file(REMOVE_RECURSE ${PREFIX})
execute_process(COMMAND ${CMAKE_COMMAND} --install ${BUILD_DIR} --prefix ${PREFIX}
  RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE output)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "cmake --install failed:\n${output}")
endif()

set(expected ${APPDIR}/rvxinfo ${APPDIR}/cell_table.dat ${APPDIR}/atompar2.txt
  ${APPDIR}/layer_limit_presets.txt ${APPDIR}/DURuzo_POVray_head.def ${APPDIR}/readme.txt
  bin/rvxinfo)
if(GUI)
  list(APPEND expected ${APPDIR}/Rhovista ${APPDIR}/RvxHWStereo ${APPDIR}/RvxInterlacedStereo
    bin/Rhovista bin/RvxHWStereo bin/RvxInterlacedStereo share/applications/rhovista.desktop
    share/mime/packages/rhovista.xml share/icons/hicolor/scalable/apps/rhovista.svg)
endif()
foreach(file ${expected})
  if(NOT EXISTS ${PREFIX}/${file})
    message(FATAL_ERROR "not installed: ${PREFIX}/${file}")
  endif()
endforeach()
if(NOT IS_SYMLINK ${PREFIX}/bin/rvxinfo)
  message(FATAL_ERROR "${PREFIX}/bin/rvxinfo is not a link to the program's folder")
endif()

# The installed copy must stand alone: it is run from a folder outside the build tree, with
# extraction (which reads cell_table.dat and atompar2.txt from the program's folder) included.
execute_process(COMMAND ${CMAKE_COMMAND} -E env PATH=${PREFIX}/bin:/usr/bin:/bin
  rvxinfo --levels 1,2,3 ${MAP}
  WORKING_DIRECTORY ${PREFIX}
  RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE errors)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "installed rvxinfo failed (${result}):\n${output}${errors}")
endif()
foreach(line "format: mt1" "nx: 43" "ny: 47" "nz: 42" "atoms: 45" "bonds: 46")
  string(FIND "${output}" "${line}\n" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "installed rvxinfo did not print \"${line}\":\n${output}${errors}")
  endif()
endforeach()
file(REMOVE_RECURSE ${PREFIX})
message(STATUS "installed rvxinfo read ${MAP}")
