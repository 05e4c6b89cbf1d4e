# The reader's printing code as the printing tests and benchmarks link it: the
# stream and its layout (no windows needed), and the print command on top of
# the windowing operations, which the tests give in a small fake of their own.
include_guard(GLOBAL)

set(_viewer ${CMAKE_SOURCE_DIR}/viewer)
add_library(glim_printing_stream STATIC
  ${_viewer}/printer_assign.cpp ${_viewer}/printer_job.cpp ${_viewer}/printer_layout.cpp
  ${_viewer}/printer_text_stream.cpp)
target_include_directories(glim_printing_stream PUBLIC ${_viewer})
target_link_libraries(glim_printing_stream PUBLIC glim_gdi glim_core)

set(_buffer ${_viewer}/article_buffer.cpp)
if(NOT EXISTS ${_buffer})
  set(_buffer ${CMAKE_CURRENT_LIST_DIR}/article_buffer_fallback.cpp)
endif()
add_library(glim_printing_command STATIC
  ${_viewer}/print_text.cpp ${_viewer}/printer_stream.cpp ${_buffer})
target_include_directories(glim_printing_command PUBLIC ${CMAKE_SOURCE_DIR}/platform)
target_link_libraries(glim_printing_command PUBLIC glim_printing_stream)

add_library(glim_printing_fake_ui STATIC ${CMAKE_CURRENT_LIST_DIR}/fake_user.cpp)
target_include_directories(glim_printing_fake_ui PUBLIC ${CMAKE_SOURCE_DIR}/platform
                                                        ${CMAKE_CURRENT_LIST_DIR})
target_link_libraries(glim_printing_fake_ui PUBLIC glim_core)
