# Surface extraction and contouring on the benchmark kit's grids (see README.md, extract_vs_vtk.sh).
add_executable(bench_extract ${CMAKE_CURRENT_LIST_DIR}/bench_extract.cpp)
target_link_libraries(bench_extract PRIVATE rvx_extract)
# Three layers on one thread and on all cores.
add_executable(bench_layers ${CMAKE_CURRENT_LIST_DIR}/bench_layers.cpp)
target_link_libraries(bench_layers PRIVATE rvx_extract rvx_mapwriter)
