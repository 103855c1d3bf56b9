# The main-window tests press buttons with Qt Test's mouse and key functions.
target_link_libraries(app_tests PRIVATE Qt6::Test)

# The case runner: equation systems from a tab-separated file, each through a fresh main window.
add_executable(zerifex-cases ${CMAKE_CURRENT_SOURCE_DIR}/zerifex_cases.cpp)
target_link_libraries(zerifex-cases PRIVATE zerifex_app)

# The GUI tests run it on the reference systems and check what it prints.
add_dependencies(app_tests zerifex-cases)
target_compile_definitions(app_tests PRIVATE ZERIFEX_CASES_PROGRAM="$<TARGET_FILE:zerifex-cases>")
