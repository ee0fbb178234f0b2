# Latency of a 3D pick on a full layer, and of a 2D pick, in a headless Mesa context.
if(RVX_GUI AND TARGET rvx_picking)
  add_executable(bench_picking ${CMAKE_CURRENT_LIST_DIR}/bench_picking.cpp)
  target_link_libraries(bench_picking PRIVATE rvx_picking OpenGL::EGL)
  set_target_properties(bench_picking PROPERTIES AUTOMOC OFF)
endif()
