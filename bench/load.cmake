# Map loading: raw file read against each reader, on a large synthetic map (see README.md).
add_executable(bench_load ${CMAKE_CURRENT_LIST_DIR}/bench_load.cpp)
target_link_libraries(bench_load PRIVATE rvx_mapdata rvx_mapwriter)
