# CCP4/MRC maps: reading an orthogonal and a triclinic map, and the CCP4 export (see README.md).
add_executable(bench_ccp4 ${CMAKE_CURRENT_LIST_DIR}/bench_ccp4.cpp)
target_link_libraries(bench_ccp4 PRIVATE rvx_mapdata)
target_include_directories(bench_ccp4 SYSTEM PRIVATE ${GEMMI_INCLUDE_DIR})
