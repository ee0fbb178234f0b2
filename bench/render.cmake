# Scene list replay against immediate mode, in a headless Mesa context.
if(RVX_GUI)
  add_executable(bench_render ${CMAKE_CURRENT_LIST_DIR}/bench_render.cpp)
  target_link_libraries(bench_render PRIVATE rvx_render rvx_extract rvx_mapwriter OpenGL::EGL)
endif()
