# The main-window tests press buttons with Qt Test's mouse and key functions.
target_link_libraries(app_tests PRIVATE Qt6::Test)
