# Builds the Debian package of BUILD_DIR into OUT with cpack and checks that it holds the
# programs with their data files, the launchers on the PATH, the desktop entry and the MIME types.
file(REMOVE_RECURSE ${OUT})
file(MAKE_DIRECTORY ${OUT})
execute_process(COMMAND cpack -G DEB -B ${OUT} --config ${BUILD_DIR}/CPackConfig.cmake
  WORKING_DIRECTORY ${OUT} RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE output)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "cpack -G DEB failed:\n${output}")
endif()
file(GLOB packages ${OUT}/rhovista_*.deb)
list(LENGTH packages count)
if(NOT count EQUAL 1)
  message(FATAL_ERROR "expected one rhovista_*.deb in ${OUT}, found: ${packages}")
endif()
execute_process(COMMAND dpkg-deb -c ${packages} OUTPUT_VARIABLE contents RESULT_VARIABLE result)
execute_process(COMMAND dpkg-deb -f ${packages} Package Depends OUTPUT_VARIABLE fields)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "dpkg-deb cannot list ${packages}")
endif()
foreach(entry ./usr/${APPDIR}/Rhovista ./usr/${APPDIR}/RvxHWStereo
    ./usr/${APPDIR}/RvxInterlacedStereo ./usr/${APPDIR}/rvxinfo ./usr/${APPDIR}/cell_table.dat
    ./usr/${APPDIR}/atompar2.txt ./usr/${APPDIR}/readme.txt
    "./usr/bin/Rhovista -> ../${APPDIR}/Rhovista" "./usr/bin/rvxinfo -> ../${APPDIR}/rvxinfo"
    ./usr/share/applications/rhovista.desktop ./usr/share/mime/packages/rhovista.xml)
  string(FIND "${contents}" "${entry}" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "the package lacks ${entry}:\n${contents}")
  endif()
endforeach()
foreach(field "Package: rhovista" "qt6-qpa-plugins" "libqt6widgets6")
  string(FIND "${fields}" "${field}" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "the package's control fields lack ${field}:\n${fields}")
  endif()
endforeach()
file(REMOVE_RECURSE ${OUT})
