# Export of a large web-style scene to POV-Ray text, and of a window-sized TGA picture.
add_executable(bench_export ${CMAKE_CURRENT_LIST_DIR}/bench_export.cpp)
target_link_libraries(bench_export PRIVATE rvx_export)
target_compile_definitions(bench_export PRIVATE RVX_BENCH_BIN_DIR="${RVX_BIN_DIR}")
