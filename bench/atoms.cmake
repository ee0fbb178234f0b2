# Bond search: the atom preparation on a crowded synthetic structure (see README.md).
add_executable(bench_bonds ${CMAKE_CURRENT_LIST_DIR}/bench_bonds.cpp)
target_link_libraries(bench_bonds PRIVATE rvx_mapdata)
target_compile_definitions(bench_bonds PRIVATE RVX_DATA_DIR="${RVX_DATA_DIR}")
