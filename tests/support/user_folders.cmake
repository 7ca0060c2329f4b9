# The guard around the suite's runs: MODE=prepare empties the fake HOME every test runs under;
# MODE=check fails naming whatever a test left in it.
if(MODE STREQUAL "prepare")
  file(REMOVE_RECURSE "${HOME}")
  file(MAKE_DIRECTORY "${HOME}")
  return()
endif()
file(GLOB_RECURSE left LIST_DIRECTORIES true RELATIVE "${HOME}" "${HOME}/*")
if(left)
  string(REPLACE ";" ", " left "${left}")
  message(FATAL_ERROR "a test wrote into the user's folders (HOME=${HOME}): ${left}")
endif()
