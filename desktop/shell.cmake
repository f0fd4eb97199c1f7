# The web-view shell, start-up, the main window, the asset table and the program.

# Headers of the shell layer that command code programs against (plain C++,
# no GTK/WebKit): shell/ipc.hpp, shell/app_handle.hpp, shell/builder.hpp,
# app_context.hpp, assets/asset_table.hpp.
add_library(zarvo_shell_api INTERFACE)
target_include_directories(zarvo_shell_api INTERFACE ${CMAKE_CURRENT_SOURCE_DIR}/src ${ZARVO_GENERATED_INCLUDE})
target_link_libraries(zarvo_shell_api INTERFACE nlohmann_json::nlohmann_json)
target_compile_features(zarvo_shell_api INTERFACE cxx_std_20)

# ---- the asset table generator and the generated table ----
add_executable(zarvo_asset_table_generator
  tools/asset_table_generator.cpp
  src/assets/asset_table.cpp)
target_link_libraries(zarvo_asset_table_generator PRIVATE zarvo_shell_api PkgConfig::BROTLI PkgConfig::SODIUM Threads::Threads)

# zarvo_generate_asset_table(<out-var> <out-dir> <root>[=<prefix>]...): generates
# <out-dir>/asset_table.cpp (+ zarvo_assets.bin, pulled in with .incbin) from
# the folders; re-runs when a file in them changes.
function(zarvo_generate_asset_table out_var out_dir)
  set(deps)
  foreach(spec IN LISTS ARGN)
    string(REGEX REPLACE "=.*$" "" root "${spec}")
    file(GLOB_RECURSE files CONFIGURE_DEPENDS "${root}/*")
    list(APPEND deps ${files})
  endforeach()
  add_custom_command(
    OUTPUT ${out_dir}/asset_table.cpp ${out_dir}/zarvo_assets.bin
    COMMAND zarvo_asset_table_generator ${out_dir} ${ARGN}
    DEPENDS zarvo_asset_table_generator ${deps}
    COMMENT "Generating the asset table in ${out_dir}"
    VERBATIM)
  set_source_files_properties(${out_dir}/asset_table.cpp PROPERTIES
    OBJECT_DEPENDS ${out_dir}/zarvo_assets.bin
    COMPILE_OPTIONS "-Wa,-I${out_dir}")
  set(${out_var} ${out_dir}/asset_table.cpp PARENT_SCOPE)
endfunction()

set(_zarvo_roots "${ZARVO_APP_DIST}")
if(ZARVO_TEST_HOOKS)
  # Test builds also carry a module worker and a WebAssembly module for the
  # end-to-end test, under /__test__/.
  list(APPEND _zarvo_roots "${CMAKE_CURRENT_SOURCE_DIR}/tests/shell/e2e_assets=/__test__")
  # The program suite's probe of the page's libraries (built by make build-probe).
  set(ZARVO_PROBE_DIST "${ZARVO_APP_DIST}/../dist-probe" CACHE PATH "built probe of the page's libraries")
  if(EXISTS "${ZARVO_PROBE_DIST}/probe.js")
    list(APPEND _zarvo_roots "${ZARVO_PROBE_DIST}=/__test__/probe")
  endif()
endif()
if(NOT EXISTS "${ZARVO_APP_DIST}/index.html")
  message(WARNING "ZARVO_APP_DIST (${ZARVO_APP_DIST}) holds no index.html: build the front end first")
endif()
zarvo_generate_asset_table(ZARVO_ASSET_TABLE_CPP ${CMAKE_CURRENT_BINARY_DIR}/generated ${_zarvo_roots})

# ---- the shell without GTK: configuration, asset serving, the bridge's parsing ----
add_library(zarvo_shell_base STATIC
  src/app_context.cpp
  src/assets/asset_table.cpp
  src/assets/asset_server.cpp
  src/shell/event_listeners.cpp
  src/shell/chooser_arming.cpp
  src/shell/ipc_request.cpp
  src/shell/worker_pool.cpp
  src/shell/extensions.cpp
  src/shell/test_hooks.cpp)
target_link_libraries(zarvo_shell_base PUBLIC zarvo_shell_api zarvo_semver PkgConfig::BROTLI Threads::Threads)
if(ZARVO_TEST_HOOKS)
  target_compile_definitions(zarvo_shell_base PUBLIC ZARVO_TEST_HOOKS=1)
endif()

# ---- the guard the web view's processes load first ----
# A small library of its own (no WebKit headers), carried inside the program
# and handed to the web view's processes through LD_PRELOAD.
set(ZARVO_PRELOAD_DIR ${CMAKE_CURRENT_BINARY_DIR}/preload)
add_library(zarvo_map_count_guard MODULE src/preload/map_count_guard.cpp)
set_target_properties(zarvo_map_count_guard PROPERTIES
  OUTPUT_NAME zarvo-map-count-guard
  LIBRARY_OUTPUT_DIRECTORY ${ZARVO_PRELOAD_DIR}
  CXX_VISIBILITY_PRESET hidden)
target_compile_features(zarvo_map_count_guard PRIVATE cxx_std_20)
target_link_options(zarvo_map_count_guard PRIVATE -Wl,-z,defs -s)
set_source_files_properties(src/shell/web_process_guard.cpp PROPERTIES
  OBJECT_DEPENDS ${ZARVO_PRELOAD_DIR}/libzarvo-map-count-guard.so
  COMPILE_OPTIONS "-Wa,-I${ZARVO_PRELOAD_DIR}")

# ---- the shell on GTK/WebKit, start-up and the program ----
add_library(zarvo_shell STATIC
  src/shell/web_process_guard.cpp
  src/shell/runtime.cpp
  src/shell/web_window.cpp
  src/shell/web_context.cpp
  src/shell/command_router.cpp
  src/shell/clipboard.cpp
  src/shell/builder.cpp
  src/shell/web_view_policy.cpp
  src/shell/native_dialogs.cpp
  src/shell/scheme_response.cpp
  src/shell/ipc_scheme.cpp
  src/shell/file_stream.cpp
  src/shell/shell_commands.cpp
  src/main_window.cpp
  src/startup.cpp)
target_link_libraries(zarvo_shell PUBLIC zarvo_shell_base PkgConfig::WEBKIT PkgConfig::SOUP PkgConfig::GLIB)
add_dependencies(zarvo_shell zarvo_map_count_guard)
# The print command's printer: the system's print dialog (GTK's Unix print) and
# the PDF renderer that draws the pages for the job.
pkg_check_modules(PRINTING REQUIRED IMPORTED_TARGET gtk+-unix-print-3.0 poppler-glib)
add_library(zarvo_print STATIC src/commands/print/pdf_printer.cpp)
target_link_libraries(zarvo_print PUBLIC zarvo_shell_base PRIVATE PkgConfig::PRINTING)
target_link_libraries(zarvo_shell PRIVATE zarvo_print)
target_link_libraries(zarvo_shell PUBLIC zarvo_core)

add_executable(zarvo-pdf src/main.cpp ${ZARVO_ASSET_TABLE_CPP})
target_link_libraries(zarvo-pdf PRIVATE zarvo_shell)

# ---- tests ----
zarvo_generate_asset_table(ZARVO_TEST_ASSET_TABLE_CPP ${CMAKE_CURRENT_BINARY_DIR}/generated-test
  "${CMAKE_CURRENT_SOURCE_DIR}/tests/shell/fixtures/dist")
# Unit tests of the GTK-free parts, over a table generated from a small fixture.
add_executable(zarvo_shell_tests
  tests/shell/app_context_test.cpp
  tests/shell/asset_server_test.cpp
  tests/shell/capability_test.cpp
  tests/shell/ipc_request_test.cpp
  tests/shell/event_listeners_test.cpp
  tests/shell/chooser_arming_test.cpp
  tests/shell/asset_table_generator_test.cpp
  tests/shell/test_hooks_test.cpp
  tests/shell/save_name_test.cpp
  tests/shell/render_mode_test.cpp
  ${ZARVO_TEST_ASSET_TABLE_CPP})
target_link_libraries(zarvo_shell_tests PRIVATE zarvo_shell_base PkgConfig::SODIUM GTest::gtest_main)
target_compile_definitions(zarvo_shell_tests PRIVATE
  ZARVO_GENERATOR="$<TARGET_FILE:zarvo_asset_table_generator>"
  ZARVO_FIXTURE_DIST="${CMAKE_CURRENT_SOURCE_DIR}/tests/shell/fixtures/dist"
  ZARVO_PACKAGE_JSON="${ZARVO_PACKAGE_JSON}")
gtest_discover_tests(zarvo_shell_tests NO_PRETTY_VALUES DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 120)

# Start-up: the fatal paths as death tests (those that need a display run
# under Xvfb as one entry).
add_executable(zarvo_startup_tests tests/shell/startup_test.cpp tests/shell/web_view_policy_test.cpp
  ${ZARVO_TEST_ASSET_TABLE_CPP})
target_link_libraries(zarvo_startup_tests PRIVATE zarvo_shell GTest::gtest_main)
gtest_discover_tests(zarvo_startup_tests NO_PRETTY_VALUES DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 120 TEST_FILTER "-*Display*")
# The death tests that need a display, under Xvfb as one entry.
zarvo_add_program_test(shell_display_tests
  TOOLS Xvfb
  COMMAND python3 ${CMAKE_CURRENT_SOURCE_DIR}/tests/shell/with_display.py
          $<TARGET_FILE:zarvo_startup_tests> --gtest_filter=*Display*
  TIMEOUT 600)

if(ZARVO_TEST_HOOKS)
# The real program under Xvfb, driven through WebKitWebDriver.
set(_zarvo_driven Xvfb WebKitWebDriver dbus-daemon)
zarvo_add_program_test(shell_webdriver_smoke
  TOOLS ${_zarvo_driven}
  COMMAND python3 ${CMAKE_CURRENT_SOURCE_DIR}/tests/shell/webdriver_smoke.py --own-display
          --program $<TARGET_FILE:zarvo-pdf> --driver WebKitWebDriver
  TIMEOUT 1200)

# The real save dialog in the system's language, answered with real X keys.
zarvo_add_program_test(shell_save_dialog_language_e2e
  TOOLS xvfb-run ${_zarvo_driven} openbox xdotool
  COMMAND xvfb-run -a -s "-screen 0 1600x1000x24"
          python3 ${CMAKE_CURRENT_SOURCE_DIR}/tests/shell/save_dialog_language_e2e.py
          --program $<TARGET_FILE:zarvo-pdf> --driver WebKitWebDriver
  TIMEOUT 600 LABELS e2e)

# Large command bodies in the real program: the shell gives each one back.
zarvo_add_program_test(shell_request_memory_e2e
  TOOLS ${_zarvo_driven}
  COMMAND python3 ${CMAKE_CURRENT_SOURCE_DIR}/tests/shell/request_memory_e2e.py
          --program $<TARGET_FILE:zarvo-pdf> --driver WebKitWebDriver
  TIMEOUT 1200 LABELS e2e)
# A large heap in scattered pieces: the web process keeps few memory mappings
# (the guard it loads first) and the page goes on answering.
zarvo_add_program_test(shell_web_process_mappings_e2e
  TOOLS ${_zarvo_driven}
  COMMAND python3 ${CMAKE_CURRENT_SOURCE_DIR}/tests/shell/web_process_mappings_e2e.py
          --program $<TARGET_FILE:zarvo-pdf> --driver WebKitWebDriver
  TIMEOUT 1200 LABELS e2e)
# A large file saved in parts: byte-exact, and never held whole by the shell.
zarvo_add_program_test(shell_save_parts_e2e
  TOOLS ${_zarvo_driven} qpdf pdfinfo
  COMMAND python3 ${CMAKE_CURRENT_SOURCE_DIR}/tests/shell/save_parts_e2e.py
          --program $<TARGET_FILE:zarvo-pdf> --driver WebKitWebDriver
  TIMEOUT 1200 LABELS e2e)

# A large save cut short (the program killed, or its window closed) leaves
# the folder as it was; closing asks first; the dialog comes before the bytes.
zarvo_add_program_test(shell_save_cut_short_e2e
  TOOLS ${_zarvo_driven} openbox xdotool xprop qpdf pdfinfo sha256sum
  COMMAND python3 ${CMAKE_CURRENT_SOURCE_DIR}/tests/shell/save_cut_short_e2e.py
          --program $<TARGET_FILE:zarvo-pdf> --driver WebKitWebDriver
  TIMEOUT 3600 LABELS e2e)

# A 250 MB PDF handed over on the command line reaches page 1 with the
# shell's memory bounded and the page taking real keys: run without WebDriver
# (its automation cancels the file chooser the file comes through).
zarvo_add_program_test(shell_opened_file_memory_e2e
  TOOLS Xvfb dbus-daemon xdotool
  COMMAND python3 ${CMAKE_CURRENT_SOURCE_DIR}/tests/shell/opened_file_memory_e2e.py
          --program $<TARGET_FILE:zarvo-pdf>
  TIMEOUT 1800 LABELS e2e)

# A person's own Open pressed while the shell hands over a file from a second
# launch (between its arming and its own chooser request) gets the normal
# dialog, answered with real keys, and the handed-over file still comes: run
# without WebDriver (its automation cancels every file chooser).
zarvo_add_program_test(shell_hand_over_chooser_e2e
  TOOLS Xvfb dbus-daemon openbox xdotool xprop
  COMMAND python3 ${CMAKE_CURRENT_SOURCE_DIR}/tests/shell/hand_over_chooser_e2e.py
          --program $<TARGET_FILE:zarvo-pdf>
  TIMEOUT 1800 LABELS e2e)

# The page's libraries and the reader's text in the real program, compared with
# independent tools and with Chromium.
zarvo_add_program_test(program_page_libraries_e2e
  TOOLS ${_zarvo_driven} node xwininfo compare convert identify pdfinfo pdftoppm pdftotext qpdf tiffinfo unzip xmllint
  NEEDS ${ZARVO_PROBE_DIST}/probe.js
  COMMAND python3 ${CMAKE_CURRENT_SOURCE_DIR}/tests/program/page_libraries_e2e.py
          --program $<TARGET_FILE:zarvo-pdf> --driver WebKitWebDriver --app ${ZARVO_APP_DIST}/..
  TIMEOUT 1800 LABELS e2e)

# Background removal with the real model (built by `make model`), downloaded
# from a download host on loopback over HTTPS, then used again from the cache
# after a restart with the host gone. The model runs at 1024 x 1024 inside on
# one CPU thread: the whole set took about 20 minutes at a load of 50-60.
set(ZARVO_SEGMENTATION_MODEL "${CMAKE_CURRENT_SOURCE_DIR}/../build/model/segmentation.onnx"
    CACHE FILEPATH "the background-removal model file that make model builds")
zarvo_add_program_test(program_background_model_e2e
  TOOLS ${_zarvo_driven} xdotool convert identify tesseract
  COMMAND python3 ${CMAKE_CURRENT_SOURCE_DIR}/../app/tests/e2e/removeBackground/real_model_in_program.py
          --program $<TARGET_FILE:zarvo-pdf> --driver WebKitWebDriver --app ${CMAKE_CURRENT_SOURCE_DIR}/../app
          --model ${ZARVO_SEGMENTATION_MODEL}
  TIMEOUT 3600 LABELS e2e)
endif()
