# Peak search: the largest example map and a synthetic 256^3 map (see README.md).
add_executable(bench_peaks ${CMAKE_CURRENT_LIST_DIR}/bench_peaks.cpp)
target_link_libraries(bench_peaks PRIVATE rvx_mapdata)
target_compile_definitions(bench_peaks PRIVATE RVX_EXAMPLES_DIR="${RVX_EXAMPLES_DIR}")
