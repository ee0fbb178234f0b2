# Live levels: the control panel's scroll bar dragged on the real window (see README.md).
if(RVX_GUI)
  add_executable(bench_live ${CMAKE_CURRENT_LIST_DIR}/bench_live.cpp)
  target_link_libraries(bench_live PRIVATE rvx_app Qt6::Test)
  target_include_directories(bench_live PRIVATE ${CMAKE_SOURCE_DIR}/tests/app
    ${CMAKE_SOURCE_DIR}/tests/common)
  target_compile_definitions(bench_live PRIVATE RVX_EXAMPLES_DIR="${RVX_EXAMPLES_DIR}"
    RVX_BIN_DIR="${RVX_BIN_DIR}")
endif()
