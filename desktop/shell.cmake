# The web-view shell, start-up, the main window, the asset table and the program.

# Headers of the shell layer that command code programs against (plain C++,
# no GTK/WebKit): shell/ipc.hpp, shell/app_handle.hpp, shell/builder.hpp,
# app_context.hpp, assets/asset_table.hpp.
add_library(zarvo_shell_api INTERFACE)
target_include_directories(zarvo_shell_api INTERFACE ${CMAKE_CURRENT_SOURCE_DIR}/src)
target_link_libraries(zarvo_shell_api INTERFACE nlohmann_json::nlohmann_json)
target_compile_features(zarvo_shell_api INTERFACE cxx_std_20)
