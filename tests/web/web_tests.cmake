# Browser tests (web_*): the built site played in Debian's headless chromium through the
# DevTools client in tools/webtest. Registered only when a site is given (-DHW_WEB_SITE=DIR,
# tools/build-web.sh writes one) and chromium and python3 with websockets and PIL are there.
set(HW_WEB_SITE "" CACHE PATH "a built web site to test in chromium (tools/build-web.sh)")
if(HW_WEB_SITE)
  find_program(HW_CHROMIUM NAMES chromium chromium-browser)
  # Debian's python3, which has python3-websockets and python3-pil, before any other on PATH.
  find_program(HW_PYTHON3 python3 PATHS /usr/bin NO_DEFAULT_PATH)
  find_program(HW_PYTHON3 python3)
  set(hw_web_ok FALSE)
  if(HW_CHROMIUM AND HW_PYTHON3)
    execute_process(COMMAND ${HW_PYTHON3} -c "import websockets, PIL" RESULT_VARIABLE hw_py_rc
                    OUTPUT_QUIET ERROR_QUIET)
    if(hw_py_rc EQUAL 0)
      set(hw_web_ok TRUE)
    endif()
  endif()
  if(NOT hw_web_ok)
    message(WARNING "HW_WEB_SITE is set but chromium or python3 with websockets and PIL is missing: "
                    "no browser tests (tools/install-deps.sh installs them)")
  else()
    set(hw_web_dir ${CMAKE_CURRENT_SOURCE_DIR}/web)
    # NAME|FILE[|ARG...]: "|" and not ";" between the fields, since a ";" would split the entry.
    set(hw_web_tests
        "web_first_visit|first_visit_test.py" "web_touch|touch_test.py" "web_lifecycle|lifecycle_test.py"
        "web_touch_whole_game|touch_whole_game_test.py"
        "web_script_whole_game|scripts_test.py|whole_game" "web_script_whole_game_offline|scripts_test.py|whole_game_offline")
    foreach(entry IN LISTS hw_web_tests)
      string(REPLACE "|" ";" entry "${entry}")
      list(POP_FRONT entry name file)
      add_test(NAME ${name} COMMAND ${HW_PYTHON3} ${hw_web_dir}/${file} ${entry})
      set_tests_properties(${name} PROPERTIES TIMEOUT 900 ENVIRONMENT
        "HW_WEB_SITE=${HW_WEB_SITE};HW_SOURCE_DIR=${CMAKE_SOURCE_DIR};HW_BINARY=$<TARGET_FILE:hearthwood>;HW_WEB_OUT=${CMAKE_CURRENT_BINARY_DIR}/web_shots/${name};CHROMIUM=${HW_CHROMIUM}")
    endforeach()
    # The whole game by finger keeps to the page's game clock, which a starved machine runs
    # slower than real time (SwiftShader draws on the CPU: about two cores' worth here), so it
    # takes longer rather than failing; ctest is told of the two cores it uses.
    set_tests_properties(web_touch_whole_game PROPERTIES TIMEOUT 1800 PROCESSORS 2)
  endif()
endif()
