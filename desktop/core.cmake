# The native pieces that need no GTK or WebKit: the Linux layer for the
# installation questions, the opened-files record, the single-instance
# hand-over, the file commands and the updater; then the glue that turns them
# into the shell's commands and extensions (plain C++ against the shell's
# headers), and their tests.

set(ZARVO_CORE_DIR ${CMAKE_CURRENT_LIST_DIR})

# Semantic versions: the updater compares them, the configuration record holds
# the program's own.
add_library(zarvo_semver STATIC ${ZARVO_CORE_DIR}/src/updater/semver.cpp)
target_include_directories(zarvo_semver PUBLIC ${ZARVO_CORE_DIR}/src)
target_compile_features(zarvo_semver PUBLIC cxx_std_20)

add_library(zarvo_core STATIC
  ${ZARVO_CORE_DIR}/src/platform/os_error.cpp
  ${ZARVO_CORE_DIR}/src/platform/executable.cpp
  ${ZARVO_CORE_DIR}/src/platform/installation_hives.cpp
  ${ZARVO_CORE_DIR}/src/platform/installation.cpp
  ${ZARVO_CORE_DIR}/src/platform/default_app.cpp
  ${ZARVO_CORE_DIR}/src/platform/open_uri.cpp
  ${ZARVO_CORE_DIR}/src/platform/child_preload.cpp
  ${ZARVO_CORE_DIR}/src/opened_files.cpp
  ${ZARVO_CORE_DIR}/src/single_instance/handover_message.cpp
  ${ZARVO_CORE_DIR}/src/single_instance/instance_lock.cpp
  ${ZARVO_CORE_DIR}/src/commands/command_table.cpp
  ${ZARVO_CORE_DIR}/src/commands/file_name.cpp
  ${ZARVO_CORE_DIR}/src/commands/file_io.cpp
  ${ZARVO_CORE_DIR}/src/updater/minisign.cpp
  ${ZARVO_CORE_DIR}/src/updater/http_fetch.cpp
  ${ZARVO_CORE_DIR}/src/updater/updater.cpp
  # Commands and extensions for the shell (plain C++ against its headers).
  ${ZARVO_CORE_DIR}/src/commands/dispatch_command.cpp
  ${ZARVO_CORE_DIR}/src/commands/save_parts.cpp
  ${ZARVO_CORE_DIR}/src/commands/print/print_command.cpp
  ${ZARVO_CORE_DIR}/src/single_instance/single_instance_extension.cpp
  ${ZARVO_CORE_DIR}/src/updater/updater_extension.cpp
)
target_include_directories(zarvo_core PUBLIC ${ZARVO_CORE_DIR}/src ${ZARVO_GENERATED_INCLUDE})
target_link_libraries(zarvo_core PUBLIC zarvo_semver
  PkgConfig::GLIB PkgConfig::SOUP PkgConfig::SODIUM nlohmann_json::nlohmann_json Threads::Threads)
target_compile_features(zarvo_core PUBLIC cxx_std_20)
if(ZARVO_TEST_HOOKS)
  # Test builds: the updater may also be pointed at a loopback server.
  target_compile_definitions(zarvo_core PRIVATE ZARVO_TEST_HOOKS=1)
endif()

# Tests run from the build tree; they create what they need in temporary folders.
add_executable(zarvo_core_tests
  ${ZARVO_CORE_DIR}/tests/core/opened_files_test.cpp
  ${ZARVO_CORE_DIR}/tests/core/installation_test.cpp
  ${ZARVO_CORE_DIR}/tests/core/default_app_test.cpp
  ${ZARVO_CORE_DIR}/tests/core/file_name_test.cpp
  ${ZARVO_CORE_DIR}/tests/core/child_preload_test.cpp
  ${ZARVO_CORE_DIR}/tests/core/file_io_test.cpp
  ${ZARVO_CORE_DIR}/tests/core/command_table_test.cpp
  ${ZARVO_CORE_DIR}/tests/core/handover_test.cpp
  ${ZARVO_CORE_DIR}/tests/core/semver_test.cpp
  ${ZARVO_CORE_DIR}/tests/core/minisign_test.cpp
  ${ZARVO_CORE_DIR}/tests/core/updater_test.cpp
  ${ZARVO_CORE_DIR}/tests/core/temp_dir.cpp
  ${ZARVO_CORE_DIR}/tests/core/main.cpp
  ${ZARVO_CORE_DIR}/tests/core/dispatch_command_test.cpp
  ${ZARVO_CORE_DIR}/tests/core/single_instance_extension_test.cpp
  ${ZARVO_CORE_DIR}/tests/core/updater_extension_test.cpp
  ${ZARVO_CORE_DIR}/tests/core/minisign_keys.cpp
)
target_link_libraries(zarvo_core_tests PRIVATE zarvo_core GTest::gtest)
if(ZARVO_TEST_HOOKS)
  target_compile_definitions(zarvo_core_tests PRIVATE ZARVO_TEST_HOOKS=1)
endif()
gtest_discover_tests(zarvo_core_tests NO_PRETTY_VALUES DISCOVERY_TIMEOUT 120 PROPERTIES TIMEOUT 60 LABELS core)

# The per-user install and uninstall scripts, run against a private home.
add_test(NAME packaging_install_uninstall
  COMMAND bash ${ZARVO_CORE_DIR}/tests/core/packaging_test.sh $<TARGET_FILE:zarvo_core_tests>
          ${ZARVO_CORE_DIR}/../packaging/linux)
set_tests_properties(packaging_install_uninstall PROPERTIES TIMEOUT 300 LABELS core)

# The real program under Xvfb, driven through WebKitWebDriver: opened files
# across launches, saving through the dialog hook, and self-update against a
# loopback release server (test builds only). Registered once the whole folder
# is read, when the program's target exists.
function(zarvo_core_add_program_e2e)
  if(NOT ZARVO_TEST_HOOKS)
    return()
  endif()
  set(on_xvfb xvfb-run -a -s "-screen 0 1600x1000x24")
  zarvo_add_program_test(core_program_e2e
    TOOLS xvfb-run Xvfb WebKitWebDriver dbus-daemon minisign
    COMMAND ${on_xvfb} python3 ${ZARVO_CORE_DIR}/tests/core/e2e/opened_files_and_updates.py
            --program $<TARGET_FILE:zarvo-pdf> --driver WebKitWebDriver
    TIMEOUT 1200 LABELS e2e)
  # What the program refuses in the real program, and that it says so: saves to
  # devices and pipes, saves over the file-size limit, files over its limits.
  zarvo_add_program_test(core_refusals_in_program
    TOOLS xvfb-run Xvfb WebKitWebDriver dbus-daemon prlimit node
    COMMAND ${on_xvfb} python3 ${ZARVO_CORE_DIR}/tests/core/e2e/refusals_in_program.py
            --program $<TARGET_FILE:zarvo-pdf> --driver WebKitWebDriver
    TIMEOUT 1200 LABELS e2e)
endfunction()
cmake_language(DEFER CALL zarvo_core_add_program_e2e)
