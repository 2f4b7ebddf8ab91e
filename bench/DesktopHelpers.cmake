# The desktop benchmark's helpers (scripts/bench-desktop.sh), in <build>/bench: the bare Qt window it
# compares against, and the watcher that times a launch to the first drawn frame. Built with the benchmarks,
# and with the tests, whose smoke run of the benchmark needs them.
find_package(PkgConfig REQUIRED)
add_executable(bare_window ${CMAKE_CURRENT_LIST_DIR}/bare_window.cpp)
target_link_libraries(bare_window PRIVATE nook_options Qt6::Widgets)
set_target_properties(bare_window PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${PROJECT_BINARY_DIR}/bench)
pkg_check_modules(XCB_DAMAGE IMPORTED_TARGET xcb xcb-damage)
if(XCB_DAMAGE_FOUND)
    add_executable(first_frame ${CMAKE_CURRENT_LIST_DIR}/first_frame.cpp)
    target_link_libraries(first_frame PRIVATE nook_options PkgConfig::XCB_DAMAGE)
    set_target_properties(first_frame PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${PROJECT_BINARY_DIR}/bench)
endif()
