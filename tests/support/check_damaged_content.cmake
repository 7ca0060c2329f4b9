# Copies the content folder, damages one scene file, and expects --check-scenes to exit 1
# naming the file and the line.
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK})
file(COPY ${SOURCE}/scenes DESTINATION ${WORK})
if(EXISTS ${SOURCE}/assets)
  file(COPY ${SOURCE}/assets DESTINATION ${WORK})
endif()
file(READ ${WORK}/scenes/build.yaml build)
string(REGEX MATCH "0: ([A-Za-z0-9_./-]+)" _ "${build}")
set(victim ${CMAKE_MATCH_1})
file(APPEND ${WORK}/scenes/${victim} "\n  - name: Broken\n    components:\n      - type: NoSuchComponent\n")
# The appended component's type is the file's last line.
file(READ ${WORK}/scenes/${victim} damaged)
string(REGEX MATCHALL "\n" newlines "${damaged}")
list(LENGTH newlines count)
execute_process(COMMAND ${BINARY} --check-scenes --content ${WORK}
                RESULT_VARIABLE rc ERROR_VARIABLE err OUTPUT_VARIABLE out)
if(NOT rc EQUAL 1)
  message(FATAL_ERROR "expected exit 1, got ${rc}: ${err}")
endif()
if(NOT err MATCHES "scenes/${victim}:${count}: Broken: no component type 'NoSuchComponent'")
  message(FATAL_ERROR "the error does not name the file and line ${count}: ${err}")
endif()
