# Surface extraction and contouring on the benchmark kit's grids (see README.md, extract_vs_vtk.sh).
add_executable(bench_extract ${CMAKE_CURRENT_LIST_DIR}/bench_extract.cpp)
target_link_libraries(bench_extract PRIVATE rvx_extract)
